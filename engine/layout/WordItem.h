// A word of a text run: positions only. Its characters stay in the document's text store and are
// read (through the display map) whenever the word is painted, highlighted or hit-tested; its
// width, trailing blanks included, is measured once when it is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "layout/DisplayItem.h"

namespace vm {

class LayoutView;
class TextRunBox;

class WordItem : public DisplayItem {
 public:
  static constexpr int kMaxLength = 140;

  WordItem(TextRunBox* box, int32_t start, int length, int32_t width, bool breakAfter);

  // A layout makes and drops a word per word of its blocks: their storage is taken from the
  // heap in slabs and goes round a free list of this thread, never back to the heap (not in
  // sanitizer builds, so a word used after its deletion is still caught).
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  int32_t StartPos() override { return start_; }
  int32_t Length() override { return length_; }
  // The position under x (y is not used).
  int PositionAt(int x, int y) override;
  int CanBreakAfter() override { return breakAfter_; }
  void SetBreakAfter() override { breakAfter_ = 1; }
  // The character after the word must not begin a line (double-byte line breaking).
  void ForbidBreakAfter() { breakAfter_ = 0; }
  int Width() override { return width_; }
  // Measured when asked (only a word that does not fit with its blanks is asked).
  int TrailingBlankWidth() override;
  DisplayItem* SplitAtWidth(int width, bool force, int blankFrom) override;
  DisplayItem* SplitAtBlank(int width, int blankFrom) override;
  bool JoinCut(DisplayItem* next) override;
  void PaintSelection(PaintSpan* span) override;
  void Paint(int x, int y) override;
  int MouseDown(int x, int y, MouseTrack& track) override;
  void ShowDragFeedback(MouseTrack& track) override { RedrawDragFeedback(track); }
  void RedrawDragFeedback(MouseTrack& track) override;
  void HideDragFeedback(MouseTrack& track) override { RedrawDragFeedback(track); }
  void Activate(LayoutView* view, MouseTrack& track) override;

 private:
  TextRunBox* Run() const;
  // Copies [from, to) of the word's text through the display map; answers the count.
  int ReadText(int32_t from, int32_t to, char* out) const;
  int MeasureText(const char* text, int length);
  // Keeps the head the rule answers the length of (0: none) and answers the rest.
  using CutRule = std::function<size_t(const char*, size_t, const std::function<int(size_t)>&)>;
  DisplayItem* Cut(const CutRule& rule);

  int32_t start_;
  uint8_t length_;
  uint8_t breakAfter_;
  uint8_t cut_ = 0;  // the rest of the word was cut off to a line of its own
  // 32 bits: a long word in a large font passes 32767 units.
  int32_t width_;
};

}  // namespace vm
