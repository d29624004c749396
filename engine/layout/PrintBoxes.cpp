// Print boxes: note numbers, page markers, running-header fields and page references.
#include "layout/PrintBoxes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "layout/CurrentView.h"
#include "layout/FontCache.h"
#include "layout/GenTextBox.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutView.h"
#include "layout/OutputDevice.h"
#include "layout/PageFieldSink.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

// The current device's default font, held for one measure or paint.
class NoteFont {
 public:
  // The font is asked for through device_, so device_ must stay declared before font_. Without a
  // device there is no font, and both metrics read 0.
  NoteFont() : device_(CurrentOutputDevice()), font_(device_ ? device_->DefaultFont(0, 0) : nullptr) {}
  ~NoteFont() {
    if (font_) font_->ReleaseUse();
  }
  // A copy would give back the one font use a second time.
  NoteFont(const NoteFont&) = delete;
  NoteFont& operator=(const NoteFont&) = delete;

  OutputDevice* Device() const { return device_; }
  FontEntry* Font() const { return font_; }
  int Ascent() const { return font_ ? font_->Ascent() : 0; }
  int Descent() const { return font_ ? font_->Descent() : 0; }

 private:
  OutputDevice* device_;
  FontEntry* font_;
};

std::string NumberText(int number) { return std::to_string(number); }

// The field counts from 0, so field 0 is sent as code 9 and field 5 as code 14. With no current
// view, or one that takes no page fields, the text is dropped.
void SetField(int field, const std::string& text) {
  if (auto* sink = dynamic_cast<PageFieldSink*>(CurrentView())) sink->SetPageField(kFirstPageField + field, text.c_str());
}

}  // namespace

// Adds the distance by which Paint raises the number, so the line leaves room for it: ascent 12
// and descent 4 give 12 + 8 = 20.
int FootnoteRefBox::Ascent() {
  NoteFont font;
  return font.Ascent() + (font.Ascent() + font.Descent()) / 2;
}

int FootnoteRefBox::Descent() { return NoteFont().Descent(); }

int FootnoteRefBox::Width() {
  NoteFont font;
  if (!font.Font()) return 0;
  std::string text = NumberText(number_);
  return font.Device()->TextWidth(font.Font(), text.data(), static_cast<int>(text.size()));
}

// Raises the baseline by half the font's height, the same amount Ascent adds; change both
// together. With ascent 12 and descent 4, a line at y 100 draws its number at 92.
void FootnoteRefBox::Paint(int x, int y) {
  NoteFont font;
  if (!font.Font()) return;
  OutputDevice* device = font.Device();
  device->SelectFont(font.Font());
  device->SelectColor(device->TextColor());
  std::string text = NumberText(number_);
  device->DrawText(x, y - (font.Ascent() + font.Descent()) / 2, text.data(), static_cast<int>(text.size()));
}

// Marker values start at 1, so 0 tells the caller there is no page break here.
int MarkerBox::Notify(int, int, int kind, intptr_t) { return kind == kNotifyPageMarker ? value_ : 0; }

std::string ShortenedText(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  static constexpr char kEllipsis[] = "...";
  constexpr size_t kEllipsisLength = sizeof kEllipsis - 1;
  // There is no room for any text, so the dots themselves are cut: limit 2 gives "..".
  if (limit <= kEllipsisLength) return std::string(kEllipsis, limit);
  size_t keep = limit - kEllipsisLength;
  // After the last blank inside the room, when that keeps at least half of it.
  const size_t blank = text.rfind(' ', keep);
  // A blank exactly at keep counts too, since the word before it then fits whole. "Chapter one,
  // two" with limit 15 has room for 12 bytes and a blank at 12; the comma is then stripped, giving
  // "Chapter one...".
  if (blank != std::string::npos && blank >= keep / 2) keep = blank;
  std::string shortened = text.substr(0, keep);
  while (!shortened.empty() && (shortened.back() == ' ' || shortened.back() == '-' || shortened.back() == ',' ||
                                shortened.back() == ';' || shortened.back() == ':'))
    shortened.pop_back();
  return shortened + kEllipsis;
}

// Draws nothing: painting the box is what hands its text to the view, so the field changes as the
// page is painted.
void HeaderTextBox::Paint(int, int) { SetField(field_, text_); }

std::string HeaderElemBox::FieldText() const {
  SgmlDoc* document = CurrentLayoutDocument();
  if (!document || !element_) return {};
  // Four bytes per character leave room for the references and instructions the copy drops.
  const int64_t from = element_->Start();
  const int64_t to = std::min<int64_t>(element_->End(), from + 4 * kPageFieldLength);
  // The extra byte keeps the buffer non-empty even when the element's range is empty or reversed.
  std::vector<char> buffer(static_cast<size_t>(std::max<int64_t>(to - from, 0)) + 1);
  int64_t length = document->CopyText(buffer.data(), from, to);
  // One byte past the field tells that the text goes on.
  std::string text(buffer.data(), static_cast<size_t>(std::clamp<int64_t>(length, 0, kPageFieldLength + 1)));
  // Done before shortening, so that a line end or tab also counts as a blank where the text may be
  // cut.
  for (char& c : text)
    if (c == '\1' || c == '\n' || c == '\r' || c == '\t') c = ' ';
  return ShortenedText(text, kPageFieldLength);
}

void HeaderElemBox::Paint(int, int) { SetField(field_, FieldText()); }

namespace {

// Points per contents level, and the entry's indents.
constexpr int kLevelIndent = 12;
constexpr int kEntryIndent = 3;
// The content's lines: left-aligned, no indents of their own, no space before blocks.
constexpr uint8_t kEntryLayout = CompositeItem::kAlignLeft | CompositeItem::kNoIndents | CompositeItem::kNoSpaceBefore;

}  // namespace

// The level is kept in one byte, so it is clamped first: 300 becomes 255 and -1 becomes 0, where a
// plain cast would wrap.
TocEntryBox::TocEntryBox(ElemNode* entry, ElemNode* title, CharFormat* format, int level)
    : LayoutBox(entry ? static_cast<int32_t>(entry->Start()) : 0, format),
      entry_(entry),
      title_(title),
      level_(static_cast<uint8_t>(std::clamp(level, 0, 255))) {}

int TocEntryBox::Width() { return PointsToDeviceX(level_ * kLevelIndent); }
int TocEntryBox::LeftIndent() { return PointsToDeviceX(kEntryIndent); }
int TocEntryBox::RightIndent() { return PointsToDeviceX(kEntryIndent); }

// The item starts from the first content box, so the entry's content must be in place before this
// runs.
void TocEntryBox::EmitItems(NodeList& items) {
  OutputDevice* device = CurrentOutputDevice();
  items.Append(new TocEntryItem(this, device ? device->Width() : 0));
}

// At level 2 the lines start 24 + 4 = 28 points in and are broken to the page width less 24 + 10 =
// 34 points, which leaves about 6 points free at the right.
TocEntryItem::TocEntryItem(TocEntryBox* box, int pageWidth)
    : CompositeItem(box, static_cast<LayoutBox*>(box->Content().First()),
                    pageWidth - PointsToDeviceX(box->Level() * kLevelIndent + 10), kEntryLayout),
      shift_(PointsToDeviceX(box->Level() * kLevelIndent + 4)) {}

int TocEntryItem::LeftIndent() { return PointsToDeviceX(kEntryIndent); }
int TocEntryItem::RightIndent() { return PointsToDeviceX(kEntryIndent); }

void TocEntryItem::Paint(int x, int y) {
  // With no ascent the lines hang from y.
  CompositeItem::Paint(x + shift_, y);
}

// Records the page current while the block is laid out; SetPage can correct it if the block ends
// up on another page.
void PageNoRecordBox::EmitItems(NodeList& items) {
  if (record_) *record_ = CurrentPageNumber();
  LayoutBox::EmitItems(items);
}

// Records are made with page 0, so 0 means not yet known, the same as having no record.
std::string PageRefBox::Text() const {
  return record_ && *record_ > 0 ? " " + std::to_string(*record_) : std::string(" xx");
}

int PageRefBox::Ascent() {
  FontEntry* font = Font();
  return font ? font->Ascent() : 0;
}

int PageRefBox::Descent() {
  FontEntry* font = Font();
  return font ? font->Descent() : 0;
}

// Measured from the current text each time, because the width follows the record: " xx" may become
// " 9" or " 10" once the page is known.
int PageRefBox::Width() {
  std::string text = Text();
  return MeasureText(CurrentOutputDevice(), Font(), text.data(), static_cast<int>(text.size()));
}

void PageRefBox::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  FontEntry* font = Font();
  if (!device || !font) return;
  device->SelectFont(font);
  device->SelectColor(Color());
  std::string text = Text();
  device->DrawText(x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace vm
