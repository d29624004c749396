// Markup markers: their extent and outline in the device's default font, the start tag's
// attribute square, the anchor marks inside instructions, and their copied text.
#include "layout/MarkupBox.h"

#include <algorithm>
#include <cstring>

#include "layout/AnchorMarkItem.h"
#include "layout/CurrentView.h"
#include "layout/FontCache.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutView.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"
#include "layout/PrintLayoutDepth.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/TextMark.h"

namespace vm {

namespace {

// Draws, measures, hit-tests and copies the markers for tags and processing instructions. The
// measuring and painting methods of the shown markers each take a fresh MarkerFont and derive the
// same outline height from it, so a change to a Paint needs the same change in the matching Width,
// and in AttrSquare for start tags. Copying works in pairs: TextLengthIn gives the exact count
// that CopyText then writes, with no terminator. Instructions also emit anchor marks, read from
// the document's shared location cursor, which moves forward as they are taken.
void CopyString(const std::string& text, char* out) { std::memcpy(out, text.data(), text.size()); }

// The declared-content bits of an element type's flags: 1 is EMPTY.
constexpr uint8_t kDeclaredContentMask = 0x0b;
// Compared after masking with 0x0b, which drops bit 2: flags 0x05 give 1 and count as EMPTY, while
// 0x03 gives 3 and does not.
constexpr uint8_t kDeclaredEmpty = 1;

// The hit kind of the start tag's attribute square: the pop-up cursor.
constexpr int kHitAttrSquare = 14;

// The current device's default font, held for one measure or paint.
class MarkerFont {
 public:
  // The font is asked for only when there is a device, so a non-null font_ implies a non-null
  // device_; Width and Select rely on that.
  MarkerFont() : device_(CurrentOutputDevice()), font_(device_ ? device_->DefaultFont(0, 0) : nullptr) {}
  ~MarkerFont() {
    // Gives back the use taken for this object's lifetime.
    if (font_) font_->ReleaseUse();
  }
  // A copy would release the same font use twice.
  MarkerFont(const MarkerFont&) = delete;
  MarkerFont& operator=(const MarkerFont&) = delete;

  OutputDevice* Device() const { return device_; }
  int FontAscent() const { return font_ ? font_->Ascent() : 0; }
  int FontDescent() const { return font_ ? font_->Descent() : 0; }
  // Every marker's ascent: one pixel above the font's, and one more to make the height odd.
  int Ascent() const { return font_ ? FontAscent() + 1 + (FontAscent() + FontDescent()) % 2 : 0; }
  int Width(const std::string& text) const {
    return font_ ? device_->TextWidth(font_, text.data(), static_cast<int>(text.size())) : 0;
  }
  // Selects the font and the text colour for drawing; false without a device or font.
  bool Select() const {
    // Label and Line use the device unchecked, so a paint must stop when this answers false.
    if (!font_) return false;
    device_->SelectFont(font_);
    device_->SelectColor(device_->TextColor());
    return true;
  }
  void Label(int x, int y, const std::string& text) const {
    device_->DrawText(x, y, text.data(), static_cast<int>(text.size()));
  }
  void Line(int x1, int y1, int x2, int y2) const { device_->DrawLine(x1, y1, x2, y2); }

 private:
  // Declared before font_, because the font's initializer reads it.
  OutputDevice* device_;
  FontEntry* font_;
};

// The anchor marks of [start, end) around the instruction's own item, when anchors are marked at
// all.
void EmitInstructionItems(LayoutBox& box, int32_t start, int32_t end, DisplayItem* own,
                          NodeList& items) {
  SgmlDoc* document = CurrentLayoutDocument();
  // Anchors are looked up only at print layout depth 0 and with a current document; otherwise the
  // instruction emits just its own item.
  LocationIndex* anchors = PrintLayoutDepth() == 0 && document ? &document->Locations() : nullptr;
  const LocationEntry* entry = anchors ? anchors->Current() : nullptr;
  // The cursor already stands at or past the end, so no anchor can fall inside.
  if (!entry || entry->start >= end) {
    items.Append(own);
    return;
  }
  while (entry && entry->start < start) entry = anchors->Next();
  // Anchors exactly at the start go before the instruction's own item; those further inside follow
  // it.
  while (entry && entry->start == start) {
    items.Append(new AnchorMarkItem(&box, *entry));
    entry = anchors->Next();
  }
  items.Append(own);
  // Stops at the first entry at or past the end and leaves the shared cursor there for whatever is
  // laid out next.
  while (entry && entry->start < end) {
    items.Append(new AnchorMarkItem(&box, *entry));
    entry = anchors->Next();
  }
}

}  // namespace

StartTagBox::StartTagBox(ElemNode* element, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(element->Start()), format), element_(element) {}

std::string StartTagBox::Text() const {
  std::string text = "<";
  text += element_->TypeNameText();
  // The attribute array may be null and otherwise ends with a null pointer.
  if (AttrValue* const* values = element_->GetAttrs()) {
    for (; *values; ++values) {
      text += ' ';
      text += (*values)->NameText();
      text += "=\"";
      text.append((*values)->ValueText(), (*values)->ValueLength());
      text += '"';
    }
  }
  return text + ">";
}

// Asks what the type declares, not what this element specifies. Width, Paint, CursorShapeAt and
// MouseDown must all use this same test, or the square would be drawn and hit in different places.
bool StartTagBox::HasAttrDefs() const { return element_->Type()->Attrs().Count() != 0; }

int StartTagBox::Ascent() { return MarkerFont().Ascent(); }
int StartTagBox::Descent() { return MarkerFont().FontDescent(); }

int StartTagBox::Width() {
  MarkerFont font;
  // The outline's height, always even because the marker's height is odd. A font with ascent 12
  // and descent 3 gives a marker ascent of 14 and h = 16, so the box is the name plus 8 for the
  // point, 3 for the cut corners and 16 for the square.
  int h = font.Ascent() + font.FontDescent() - 1;
  int q = HasAttrDefs() ? h : 0;
  return font.Width(element_->TypeNameText()) + h / 2 + q + h / 5;
}

void StartTagBox::Paint(int x, int y) {
  MarkerFont font;
  if (!font.Select()) return;
  const int a = font.Ascent();
  const int f = font.FontDescent();
  const int h = a + f - 1;
  const int l = h / 5;
  const int q = HasAttrDefs() ? h : 0;
  const std::string name = element_->TypeNameText();
  // y is the baseline; the outline hangs from the marker's ascent above it.
  const int top = y - a;
  const int m = x + l;
  const int r = m + font.Width(name) + q;
  font.Label(m, y - 2, name);
  // The outline runs clockwise from the upper left: two corners cut by l on the left and a point h
  // / 2 deep on the right.
  font.Line(x, top + l, m, top);
  font.Line(m, top, r, top);
  font.Line(r, top, r + h / 2, top + h / 2);
  font.Line(r + h / 2, top + h / 2, r, top + h);
  font.Line(r, top + h, m, top + h);
  font.Line(m, top + h, x, top + h - l);
  font.Line(x, top + h - l, x, top + l);
  if (q != 0) {
    // Inset by two inside the last h pixels before the point; AttrSquare computes the same
    // rectangle relative to the box.
    font.Device()->DrawRect(r - h + 2, top + 2, r - 2, top + h - 2);
    AttrValue* const* values = element_->GetAttrs();
    // An inner square shows that the element has at least one attribute value, not merely declared
    // ones.
    if (values && *values) font.Device()->DrawRect(r - h + 4, top + 4, r - 4, top + h - 4);
  }
  // One row below the outline's bottom edge: the lower edges are drawn again there as the shadow.
  const int s = top + a + f;
  font.Line(x, s - l, m, s);
  font.Line(m, s, r, s);
  font.Line(r, s, r + h / 2, top + h / 2 + 1);
}

// Mirrors the rectangle Paint draws. With a name 40 wide and a marker 17 high, d is 43 and the
// square spans 45 to 57 across and 2 to 14 down; Paint gets the same from r - h + 2 and r - 2.
TrackRect StartTagBox::AttrSquare() {
  MarkerFont font;
  const int height = font.Ascent() + font.FontDescent();
  const int d = font.Width(element_->TypeNameText()) + (height - 1) / 5;
  return {d + 2, 2, d + height - 3, height - 3};
}

namespace {

bool InSquare(const TrackRect& square, int x, int y) {
  return x >= square.left && x <= square.right && y >= square.top && y <= square.bottom;
}

}  // namespace

int StartTagBox::CursorShapeAt(int x, int y) {
  return HasAttrDefs() && InSquare(AttrSquare(), x, y) ? kHitAttrSquare : 0;
}

// Without declared attributes the track is left untouched. Otherwise its rectangle is filled in
// even when the press misses the square, and only the answer tells the two apart.
int StartTagBox::MouseDown(int x, int y, MouseTrack& track) {
  if (!HasAttrDefs()) return 0;
  TrackRect square = AttrSquare();
  // The track's rectangle excludes its right and bottom edges; the square includes them.
  track.left = square.left;
  track.top = square.top;
  track.right = square.right + 1;
  track.bottom = square.bottom + 1;
  return InSquare(square, x, y) ? 1 : 0;
}

void StartTagBox::Activate(LayoutView* view, MouseTrack&) {
  if (!view) return;
  SgmlDoc* document = view->Document();
  // A view without a document of its own uses the one being laid out.
  if (!document) document = CurrentLayoutDocument();
  view->ShowElementAttributes(document, element_);
}

// The tag is atomic and only the range's end matters. For a tag at 100, a range ending at 100
// gives nothing, while one ending at 101 gives the whole tag.
int32_t StartTagBox::TextLengthIn(int32_t, int32_t to) {
  return to == Position() ? 0 : static_cast<int32_t>(Text().size());
}

void StartTagBox::CopyText(int32_t, int32_t to, char* out) {
  // The test must stay the same as in TextLengthIn, which tells the caller how many characters to
  // expect.
  if (to != Position()) CopyString(Text(), out);
}

EndTagBox::EndTagBox(ElemNode* element, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(element->End()), format), element_(element) {}

bool EndTagBox::DeclaredEmpty() const {
  return (element_->Type()->Flags() & kDeclaredContentMask) == kDeclaredEmpty;
}

// Only the copied text becomes empty for an EMPTY type; Width and Paint do not ask, so the marker
// keeps its extent.
std::string EndTagBox::Text() const {
  return DeclaredEmpty() ? std::string() : std::string("</") + element_->TypeNameText() + ">";
}

int EndTagBox::Ascent() { return MarkerFont().Ascent(); }

int EndTagBox::Descent() {
  MarkerFont font;
  // One more than the font's descent makes room for the shadow row, which Paint draws at y +
  // FontDescent().
  return font.Device() ? font.FontDescent() + 1 : 0;
}

int EndTagBox::Width() {
  MarkerFont font;
  // The same height as Paint's h, where f already includes the shadow row. With h = 16 and a label
  // 30 wide the right edge lies at x + 44, so the width is 45 with that last column counted.
  int h = font.Ascent() + font.FontDescent() + 1 - 2;
  return font.Width(std::string("/") + element_->TypeNameText()) + 2 * (h / 5) + h / 2 + 1;
}

void EndTagBox::Paint(int x, int y) {
  MarkerFont font;
  if (!font.Select()) return;
  const int a = font.Ascent();
  const int f = font.FontDescent() + 1;
  const int h = a + f - 2;
  const int l = h / 5;
  const std::string label = std::string("/") + element_->TypeNameText();
  const int top = y - a;
  const int mid = top + h / 2;
  const int g = x + h / 2;
  const int m = x + l + font.Width(label) + h / 2;
  const int r = m + l;
  font.Label(g + 2, y - 2, label);
  // The mirror of the start tag: the point is on the left at mid height and the cut corners are on
  // the right.
  font.Line(x, mid, g, top);
  font.Line(g, top, m, top);
  font.Line(m, top, r, top + l);
  font.Line(r, top + l, r, top + h - l);
  font.Line(r, top + h - l, m, top + h);
  font.Line(m, top + h, g, top + h);
  font.Line(g, top + h, x, mid);
  const int s = top + h + 1;
  font.Line(x, mid + 1, g, s);
  font.Line(g, s, m, s);
  font.Line(m, s, r, top + h - l + 1);
}

// Here the range's start decides: for an element ending at 200, a range from 200 gives nothing and
// one from 199 gives the whole tag.
int32_t EndTagBox::TextLengthIn(int32_t from, int32_t) {
  return from == Position() ? 0 : static_cast<int32_t>(Text().size());
}

void EndTagBox::CopyText(int32_t from, int32_t, char* out) {
  if (from != Position()) CopyString(Text(), out);
}

ProcInstrBox::ProcInstrBox(TextMark* mark, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(mark->Position()), format), mark_(mark) {}

std::string ProcInstrBox::Label() const {
  int32_t start = static_cast<int32_t>(mark_->Position());
  int32_t length = std::min<int32_t>(static_cast<int32_t>(mark_->End()) - start, kLabelMax);
  // One character longer than the copied part, so the first '?' stays in front when the rest is
  // overwritten. An instruction of 200 characters gives 142 copied and a label of 143; an empty
  // one gives just "?".
  std::string label(static_cast<size_t>(std::max(length, 0)) + 1, '?');
  if (length > 0) CopyLayoutText(start, start + length, label.data() + 1);
  return label;
}

int ProcInstrBox::Ascent() { return MarkerFont().Ascent(); }

int ProcInstrBox::Descent() {
  MarkerFont font;
  return font.Device() ? font.FontDescent() + 1 : 0;
}

int ProcInstrBox::Width() {
  MarkerFont font;
  if (!font.Device()) return 0;
  // The label, two points of half the outline's height, and the last column. With ascent 14,
  // descent 3 and a label 50 wide this is 67, and Paint's rightmost point u is x + 66.
  return font.Width(Label()) + font.Ascent() + font.FontDescent() + 1 - 1;
}

void ProcInstrBox::Paint(int x, int y) {
  MarkerFont font;
  if (!font.Select()) return;
  const int a = font.Ascent();
  const int f = font.FontDescent() + 1;
  const int g = a + f - 2;
  const std::string label = Label();
  const int n = font.Width(label);
  const int top = y - a;
  const int mid = top + g / 2;
  const int m = x + g / 2;
  const int t = x + n + g / 2;
  const int u = x + n + g;
  font.Label(m + 2, y - 2, label);
  // The hexagon has a point at mid height on each side; the strokes after it repeat the lower
  // edges one row down as the shadow.
  font.Line(x, mid, m, top);
  font.Line(m, top, t, top);
  font.Line(t, top, u, mid);
  font.Line(u, mid, t, top + g);
  font.Line(t, top + g, m, top + g);
  font.Line(m, top + g, x, mid);
  const int s = top + g + 1;
  font.Line(x, mid + 1, m, s);
  font.Line(m, s, t, s);
  font.Line(t, s, u, mid + 1);
}

void ProcInstrBox::EmitItems(NodeList& items) {
  EmitInstructionItems(*this, Position(), static_cast<int32_t>(mark_->End()), new DisplayItem(this), items);
}

int32_t ProcInstrBox::TextLengthIn(int32_t from, int32_t to) {
  int32_t start = std::max(from, static_cast<int32_t>(mark_->Position()));
  int32_t end = std::min(to, static_cast<int32_t>(mark_->End()));
  // The 3 counts "<?" and ">". An instruction over [100, 120) copied with [110, 130) gives 10 + 3
  // = 13 characters; a range that misses it gives 0, without brackets.
  return end > start ? end - start + 3 : 0;
}

void ProcInstrBox::CopyText(int32_t from, int32_t to, char* out) {
  int32_t length = TextLengthIn(from, to);
  // Nothing may be written here, since the caller was told the length is 0.
  if (length == 0) return;
  int32_t start = std::max(from, static_cast<int32_t>(mark_->Position()));
  int32_t inner = length - 3;
  out[0] = '<';
  out[1] = '?';
  CopyLayoutText(start, start + inner, out + 2);
  out[length - 1] = '>';
}

HiddenProcInstrBox::HiddenProcInstrBox(TextMark* mark, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(mark->Position()), format), mark_(mark) {}

void HiddenProcInstrBox::EmitItems(NodeList& items) {
  // The hidden instruction still emits its own item between the marks, so its place in the line is
  // kept.
  EmitInstructionItems(*this, Position(), static_cast<int32_t>(mark_->End()), new DisplayItem(this), items);
}

}  // namespace vm
