// Generated words, icons by name and page numbers.
#include "layout/GenTextItems.h"

#include "layout/CurrentView.h"
#include "layout/DisplayNode.h"
#include "layout/FontCache.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutHost.h"
#include "layout/LayoutView.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"
#include "layout/PlacedGraphic.h"
#include "layout/TextCut.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/CounterFormat.h"
#include "style/StyleSheet.h"

namespace vm {

namespace {

// The code a link item passes to the visible items of its element: invert yourself.
constexpr int kInvertLinkItems = 8;

// Without a font the metrics are 0, so the item adds no height to its line instead of failing.
int FontAscent(FontEntry* font) { return font ? font->Ascent() : 0; }
int FontDescent(FontEntry* font) { return font ? font->Descent() : 0; }

// Shared by words and page numbers. With no current output device nothing is drawn. Font and
// colour are selected on every call, because the device may still hold those of the item painted
// before.
void DrawString(DisplayItem& item, int x, int y, const std::string& text) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  device->SelectFont(item.Font());
  device->SelectColor(item.Color());
  device->DrawText(x, y, text.data(), static_cast<int>(text.size()));
}

// Showing, redrawing and hiding the feedback all come here: inverting is its own undo, so a second
// pass over the same items restores them. Nothing happens while the pointer is outside, or without
// an element or a current view.
void LinkFeedback(DisplayItem& item, MouseTrack& track, bool repaintRange) {
  if (!track.IsCurInside()) return;
  ElemNode* element = LinkElementOf(item);
  LayoutView* view = CurrentView();
  if (!element || !view) return;
  if (repaintRange) {
    view->RepaintRange(static_cast<int32_t>(element->Start()), static_cast<int32_t>(element->End()));
  }
  // The element's address travels as the message argument; InvertForElement compares it with its
  // own element, so one call reaches every placed item of the link and leaves other links alone.
  view->PlaceLines(kInvertLinkItems, reinterpret_cast<intptr_t>(element));
}

void FollowLink(DisplayItem& item, LayoutView* view) {
  ElemNode* element = LinkElementOf(item);
  LayoutHost* host = CurrentLayoutHost();
  if (!element || !host) return;
  SgmlDoc* document = view ? view->Document() : nullptr;
  // A missing view, or a view without a document, falls back to the document being laid out.
  if (!document) document = CurrentLayoutDocument();
  host->ResolveLinkEnds(view, document, element, 1);
}

int InvertForElement(DisplayItem& item, int x, int y, int lineAscent, int lineDescent, int kind,
                     intptr_t argument) {
  ElemNode* element = LinkElementOf(item);
  // Messages of another kind or for another element are ignored. The kind is tested first because
  // the argument is an element address only for that kind.
  if (kind != kInvertLinkItems || !element || argument != reinterpret_cast<intptr_t>(element)) {
    return 0;
  }
  if (OutputDevice* device = CurrentOutputDevice()) {
    // The rectangle takes the line's ascent and descent, not the item's, so words and icons of
    // different heights invert as one even band. With y 100, ascent 12 and descent 4 it runs from
    // 88 to 104.
    device->InvertRect(x, y - lineAscent, x + item.Width(), y + lineDescent);
  }
  return 0;
}

}  // namespace

int TextItem::Ascent() { return FontAscent(Font()); }
int TextItem::Descent() { return FontDescent(Font()); }
void TextItem::Paint(int x, int y) { DrawString(*this, x, y, text_); }

int TextItem::TrailingBlankWidth() {
  // For "ab  " the last ink is at 1, so ink is 2. When the text is empty or all blanks, npos + 1
  // wraps to 0: the empty text then returns 0 below, and blanks go on to be measured.
  const size_t ink = text_.find_last_not_of(' ') + 1;
  if (ink == text_.size()) return 0;
  return width_ - MeasureText(CurrentOutputDevice(), Font(), text_.data(), static_cast<int>(ink));
}

DisplayItem* TextItem::SplitAtWidth(int width, bool force, int blankFrom) {
  return Cut([&](const std::function<int(size_t)>& measure) {
    return CutLength(text_.data(), text_.size(), width, blankFrom, force, measure);
  });
}

DisplayItem* TextItem::SplitAtBlank(int width, int blankFrom) {
  return Cut([&](const std::function<int(size_t)>& measure) {
    return BlankCutLength(text_.data(), text_.size(), width, blankFrom, measure);
  });
}

// The rule picks a head length by calling back into measure; this item then shrinks to the head
// and a new item carries the rest. A null result means no cut was made and the item is unchanged.
DisplayItem* TextItem::Cut(const std::function<size_t(const std::function<int(size_t)>&)>& rule) {
  OutputDevice* device = CurrentOutputDevice();
  auto measure = [&](size_t count) { return MeasureText(device, Font(), text_.data(), static_cast<int>(count)); };
  const size_t low = rule(measure);
  // A blank that ends the word stays with it past the line's edge.
  if (low == 0 || text_.find_first_not_of(' ', low) == std::string::npos) return nullptr;
  std::string rest = text_.substr(low);
  const int32_t restWidth = MeasureText(device, Font(), rest.data(), static_cast<int>(rest.size()));
  // MakeRest is virtual, so the rest of a link word is again a link word. It is made before text_
  // and width_ change.
  TextItem* tail = MakeRest(std::move(rest), restWidth);
  // The tail inherits the old flag before this item sets its own. If this piece was already cut
  // from a later one, the tail is now the piece that continues into it, and JoinCut can still
  // rebuild the whole chain.
  tail->cut_ = cut_;
  text_.resize(low);
  width_ = measure(low);
  cut_ = true;
  return tail;
}

// Undoes one Cut: only an item flagged as cut takes back a text item of the same box. The rest's
// flag is taken over, so a word cut in three joins in two calls. The absorbed item is not deleted
// here.
bool TextItem::JoinCut(DisplayItem* next) {
  auto* rest = dynamic_cast<TextItem*>(next);
  if (!cut_ || !rest || rest->Box() != Box()) return false;
  text_ += rest->text_;
  // The joined text is measured as a whole, since the widths of two pieces need not add up to the
  // width of the uncut word.
  width_ = MeasureText(CurrentOutputDevice(), Font(), text_.data(), static_cast<int>(text_.size()));
  cut_ = rest->cut_;
  return true;
}

// The cast is unchecked: it holds only for items whose reference object is an element. Null passes
// through, and the callers here test for it.
ElemNode* LinkElementOf(DisplayItem& item) { return static_cast<ElemNode*>(item.RefObject()); }

void LinkTextItem::Paint(int x, int y) {
  TextItem::Paint(x, y);
  OutputDevice* device = CurrentOutputDevice();
  if (!device || LinkSourceHidden()) return;
  // Half the descent below the baseline, in whole units: a descent of 5 puts the line at y + 2.
  int underline = y + Descent() / 2;
  device->DrawLine(x, underline, x + Width(), underline);
}

int LinkTextItem::MouseDown(int, int, MouseTrack& track) {
  track.SetItemRect(*this);
  return 1;
}

// Words also repaint the element's range; LinkIconItem passes false and only sends the invert
// message.
void LinkTextItem::RedrawDragFeedback(MouseTrack& track) { LinkFeedback(*this, track, true); }
void LinkTextItem::Activate(LayoutView* view, MouseTrack&) { FollowLink(*this, view); }

int LinkTextItem::Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) {
  return InvertForElement(*this, x, y, lineAscent, lineDescent, kind, argument);
}

// Any missing link in the chain from view to graphic leaves renderer_ null, and the metrics and
// painting then use the built-in icon.
IconItem::IconItem(LayoutBox* box, std::string_view name) : DisplayItem(box) {
  LayoutView* view = CurrentView();
  DisplayNode* display = view ? view->Display() : nullptr;
  StyleSheet* sheet = display ? display->StyleSheet() : nullptr;
  vm::Graphic* graphic = sheet ? sheet->IconGraphic(name) : nullptr;
  if (graphic) renderer_ = view->RendererForKey(graphic, box->Format());
}

IconItem::~IconItem() {
  if (!renderer_) return;
  LayoutView* view = CurrentView();
  // Parking uses the same format the renderer was requested with. If the view declines it, the
  // item must release it itself. The box is read here, so it has to outlive its items.
  if (!view || !view->ParkEmbedded(renderer_, Box()->Format())) renderer_->Release();
}

namespace {

LayoutHost::IconMetrics DefaultIconMetrics() {
  LayoutHost* host = CurrentLayoutHost();
  return host ? host->BuiltinIconMetrics(kIconDefault) : LayoutHost::IconMetrics{};
}

// The stand-in icon keeps its screen size on any device.
int ScreenToY(int length) {
  OutputDevice* device = CurrentOutputDevice();
  return device ? device->ScreenToY(length) : length;
}

}  // namespace

int IconItem::Ascent() {
  if (renderer_) return renderer_->Height() - renderer_->Descent();
  LayoutHost::IconMetrics metrics = DefaultIconMetrics();
  // The descent is taken off in screen units, before scaling: height 32 and descent 8 give 24
  // screen units above the baseline.
  return ScreenToY(metrics.height - metrics.descent);
}

int IconItem::Descent() {
  if (renderer_) return renderer_->Descent();
  return ScreenToY(DefaultIconMetrics().descent);
}

int IconItem::Width() {
  if (renderer_) return renderer_->Width();
  OutputDevice* device = CurrentOutputDevice();
  int width = DefaultIconMetrics().width;
  // Widths scale by the horizontal factor and heights by the vertical one, as a device's two
  // resolutions may differ.
  return device ? device->ScreenToX(width) : width;
}

void IconItem::Paint(int x, int y) {
  // Both drawing calls take the top edge, while y is the baseline.
  int top = y - Ascent();
  if (renderer_) {
    renderer_->Draw(x, top, false);
  } else if (OutputDevice* device = CurrentOutputDevice()) {
    device->DrawIcon(kIconDefault, x, top, 1);
  }
}

int LinkIconItem::MouseDown(int, int, MouseTrack& track) {
  track.SetItemRect(*this);
  return 1;
}

void LinkIconItem::RedrawDragFeedback(MouseTrack& track) { LinkFeedback(*this, track, false); }
void LinkIconItem::Activate(LayoutView* view, MouseTrack&) { FollowLink(*this, view); }

int LinkIconItem::Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) {
  return InvertForElement(*this, x, y, lineAscent, lineDescent, kind, argument);
}

std::optional<uint8_t> PageNumberStyleOf(std::string_view argument) {
  if (argument.empty()) return std::nullopt;
  switch (argument[0]) {
    case 'A': return kPageAlphaUp;
    case 'a': return kPageAlphaLower;
    case 'I': return kPageRomanUp;
    case 'i': return kPageRomanLower;
    case 'N': {
      // Only one character gives the width: "N3" gives 3, "N12" gives 1 and a bare "N" gives 0.
      // Characters past '9' count on from 10, so "N:" gives 10; "Nx" would be 72 and falls back to
      // 0.
      int digits = argument.size() > 1 ? argument[1] - '0' : 0;
      return static_cast<uint8_t>(digits >= 0 && digits <= kPageDigitsMax ? digits : 0);
    }
    default: return std::nullopt;
  }
}

std::string PageNumberText(uint8_t style, int32_t value) {
  // The four letter and roman codes lie above the largest width, 25, so one byte can hold either a
  // code or a width.
  switch (style) {
    case kPageAlphaUp: return FormatCounterValue(CounterType::kAlphaUp, value);
    case kPageAlphaLower: return FormatCounterValue(CounterType::kAlphaLower, value);
    case kPageRomanUp: return FormatCounterValue(CounterType::kRomanUp, value);
    case kPageRomanLower: return FormatCounterValue(CounterType::kRomanLower, value);
    default: break;
  }
  // Zero-padded to the width directly: the width goes beyond one digit.
  std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
  // The sign is not counted in the width: style 3 turns 7 into "007" and -7 into "-007". The
  // 64-bit negation above keeps the lowest 32-bit value from overflowing.
  if (digits.size() < style) digits.insert(0, style - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

int PageNumberItem::Ascent() { return FontAscent(Font()); }
int PageNumberItem::Descent() { return FontDescent(Font()); }

int PageNumberItem::Width() {
  std::string text = Text();
  return MeasureText(CurrentOutputDevice(), Font(), text.data(), static_cast<int>(text.size()));
}

// Paint builds the same text Width measures, as style and value are fixed when the item is made.
void PageNumberItem::Paint(int x, int y) { DrawString(*this, x, y, Text()); }

}  // namespace vm
