// The items of generated text: words that hold their own characters (unlike a text run's words,
// which read the document), icons by name, and page numbers read when the page is laid out.
// Inside a link the words and icons act as the link: they underline, invert the link element
// while pressed and follow it when released.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "layout/DisplayItem.h"

namespace vm {

class PlacedGraphic;

class TextItem : public DisplayItem {
 public:
  TextItem(LayoutBox* box, const char* text, int32_t length, int32_t width)
      : DisplayItem(box), text_(text, static_cast<size_t>(length)), width_(width) {}

  // A word may break after its trailing blank; an empty text allows no break.
  int CanBreakAfter() override { return !text_.empty() && text_.back() == ' ' ? 1 : 0; }
  int Ascent() override;
  int Descent() override;
  int Width() override { return width_; }
  void Paint(int x, int y) override;
  int TrailingBlankWidth() override;
  DisplayItem* SplitAtWidth(int width, bool force, int blankFrom) override;
  DisplayItem* SplitAtBlank(int width, int blankFrom) override;
  bool JoinCut(DisplayItem* next) override;

  const std::string& Text() const { return text_; }

 protected:
  // The same kind of item for the rest of a cut text.
  virtual TextItem* MakeRest(std::string text, int32_t width) {
    return new TextItem(Box(), text.data(), static_cast<int32_t>(text.size()), width);
  }

 private:
  // Keeps the head the rule answers the length of (0: none), given the measure of a head, and
  // answers the rest.
  DisplayItem* Cut(const std::function<size_t(const std::function<int(size_t)>&)>& rule);

  std::string text_;
  int32_t width_;
  bool cut_ = false;
};

// The link element a generated link item follows: the box's element.
ElemNode* LinkElementOf(DisplayItem& item);

class LinkTextItem : public TextItem {
 public:
  using TextItem::TextItem;

  // Underlined unless the format hides link sources.
  void Paint(int x, int y) override;
  int CursorShape() override { return 1; }

 protected:
  TextItem* MakeRest(std::string text, int32_t width) override {
    return new LinkTextItem(Box(), text.data(), static_cast<int32_t>(text.size()), width);
  }

 public:
  int MouseDown(int x, int y, MouseTrack& track) override;
  void ShowDragFeedback(MouseTrack& track) override { RedrawDragFeedback(track); }
  int DragFeedbackValid(MouseTrack&) override { return 0; }
  // While the pointer is inside: the link element's range repaints inverted and every visible
  // generated item of the element inverts itself (code 8).
  void RedrawDragFeedback(MouseTrack& track) override;
  int DragEnded(MouseTrack&) override { return 0; }
  void HideDragFeedback(MouseTrack& track) override { RedrawDragFeedback(track); }
  void Activate(LayoutView* view, MouseTrack& track) override;
  int Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) override;
};

// The built-in icon that stands in for a name the view's sheet does not define.
inline constexpr int kIconDefault = 12;

class IconItem : public DisplayItem {
 public:
  // The image of the named icon of the current view's sheet, when there is one.
  IconItem(LayoutBox* box, std::string_view name);
  // Hands the renderer back to the current view, or releases it when no view is current.
  ~IconItem() override;

  int Ascent() override;
  int Descent() override;
  int Width() override;
  void Paint(int x, int y) override;

  PlacedGraphic* Renderer() const { return renderer_; }

 private:
  PlacedGraphic* renderer_ = nullptr;
};

class LinkIconItem : public IconItem {
 public:
  using IconItem::IconItem;

  int CursorShape() override { return 1; }
  int MouseDown(int x, int y, MouseTrack& track) override;
  void ShowDragFeedback(MouseTrack& track) override { RedrawDragFeedback(track); }
  int DragFeedbackValid(MouseTrack&) override { return 0; }
  void RedrawDragFeedback(MouseTrack& track) override;
  int DragEnded(MouseTrack&) override { return 0; }
  void HideDragFeedback(MouseTrack& track) override { RedrawDragFeedback(track); }
  void Activate(LayoutView* view, MouseTrack& track) override;
  int Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) override;
};

// Page-number styles: letters, roman numerals, or a decimal of at least w digits (w = 0 to 25).
inline constexpr uint8_t kPageAlphaUp = 255;
inline constexpr uint8_t kPageAlphaLower = 254;
inline constexpr uint8_t kPageRomanUp = 253;
inline constexpr uint8_t kPageRomanLower = 252;
inline constexpr int kPageDigitsMax = 25;

// The style of a page-number escape's argument ("A", "a", "I", "i", "N" and a width character);
// none for any other. A width character outside 0 to 25 counts as plain decimal.
std::optional<uint8_t> PageNumberStyleOf(std::string_view argument);
// The page number's text in a style; the value keeps all its bits.
std::string PageNumberText(uint8_t style, int32_t value);

class PageNumberItem : public DisplayItem {
 public:
  PageNumberItem(LayoutBox* box, uint8_t style, int32_t value)
      : DisplayItem(box), style_(style), value_(value) {}

  int Ascent() override;
  int Descent() override;
  // Measured each time: the text is cheap and the font may change with the device.
  int Width() override;
  void Paint(int x, int y) override;

  std::string Text() const { return PageNumberText(style_, value_); }

 private:
  uint8_t style_;
  int32_t value_;
};

}  // namespace vm
