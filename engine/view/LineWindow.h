// The laid-out lines of a document view: only the whole blocks that touch the window, the line at
// the window top, and the offsets of the lines against the window.
//
// Invariant (CheckLayout): the lines begin with a line that starts a block and end before the
// next block's start, the top line is one of them, the top position is its start and the vertical
// offset is 0 or below. Blocks are built on demand as steps reach them and trimmed away as they
// leave the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/NodeList.h"

namespace vm {

class DisplayNode;
class LayoutBox;
class LineBox;
class OutputDevice;
class SgmlDoc;

// What the window measured: whether the whole display lies in it (with the width and height the
// lines take), and whether the lines are wider than the window or scrolled sideways.
struct LineExtents {
  bool fits = false;
  int width = 0;
  int height = 0;
  bool wide = false;
};

// Where an item stands against the window: its left and top edges, its width and its height
// (ascent and descent).
struct ItemPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// What a line window asks of the view that owns it.
class LineWindowOwner {
 public:
  virtual ~LineWindowOwner() = default;
  // The display whose boxes are laid out, its document, and the device whose extent is the
  // window; each may be none.
  virtual DisplayNode* LinesDisplay() = 0;
  virtual SgmlDoc* LinesDocument() = 0;
  virtual OutputDevice* LinesDevice() = 0;
  // A drawing level around building and dropping lines: items being made ask the current view for
  // their renderers, items going give them back, and text is measured on the current device.
  virtual void OpenLinesLevel() = 0;
  virtual void CloseLinesLevel() = 0;
  // Each layout ends by measuring the extents of the visible lines.
  virtual void OnExtentsMeasured(const LineExtents& extents) = 0;
};

class LineWindow {
 public:
  static constexpr int kFillUp = 0;
  static constexpr int kFillDown = 1;

  explicit LineWindow(LineWindowOwner& owner) : owner_(owner) {}
  LineWindow(const LineWindow&) = delete;
  LineWindow& operator=(const LineWindow&) = delete;

  // Drops the lines and lays out the block holding the position, filling the window down from
  // the line there; exact puts the position itself at the window top. Answers the height laid
  // out below the top.
  int LayoutFrom(int32_t position, bool exact);
  // Fills the window from the top line down (kFillDown) or up (kFillUp, turning down at the
  // display's start), then trims the lines to whole blocks. Answers the height of the lines from
  // the top line to the last one the window needs.
  int Layout(int direction);
  // Breaks the block that starts with the box into lines, at the end of the lines or in front.
  void BuildLines(LayoutBox* box, bool append);
  // The lines' horizontal extent and the clamped horizontal scroll, told to the owner.
  void UpdateExtents();
  // Lays out again for a window of a new size, keeping the bottom of the top line where it was.
  void Reflow();
  // Puts the position at the window top, reusing the lines when it lies among them.
  void GotoPos(int32_t position);

  // Scroll steps; the vertical ones answer false, doing nothing, without a top line (and Page
  // Down once the display's end is in the window).
  bool LineUp();
  bool LineDown();
  bool PageUp();
  bool PageDown();
  void LineLeft();
  void LineRight();
  void PageLeft();
  void PageRight();
  // Sets the horizontal scroll, clamped to the lines' extent.
  void SetScrollX(int x);

  // Lines go (the caller holds a drawing level for the items that go); the offsets stay.
  void DropLines();
  // No vertical offset, extent or horizontal scroll.
  void ClearOffsets() { yOffset_ = xMin_ = xMax_ = xOffset_ = 0; }
  // Where the next layout starts when there are no lines.
  void SetTopPos(int32_t position) { topPos_ = position; }

  // The start of the top line; 0 when there is none.
  int32_t FirstVisiblePos() const;
  // The end of the last line whose bottom is inside the window, at least the top line's end.
  int32_t LastVisiblePos();
  // The end of the last laid-out line; 0 without lines.
  int32_t LastLinePos() const;
  // The line crossing the window's bottom edge, else the last laid-out line; none without lines.
  LineBox* LastVisibleLine();
  // The widest left indent + right indent + width of the lines from the top line on.
  int ContentWidth() const;
  // The innermost item at the position lies wholly inside the window.
  bool IsPosVisible(int32_t position);
  // The place of the innermost item at the position, in a line from the top line on; none when
  // no laid-out line there holds it.
  std::optional<ItemPlace> ItemPlaceAt(int32_t position);
  // Moves the window down the display by that many pixels, through the lines and within a tall
  // one, stopping at the display's last line; whether it moved.
  bool ScrollDownBy(int pixels);
  // Tells every visible line where it stands (PlaceItems), with a and b for its items.
  void PlaceLines(int a, intptr_t b);

  // What breaks the invariant, empty when it holds.
  std::string CheckLayout() const;

  bool IsEmpty() const { return lines_.IsEmpty(); }
  LineBox* FirstLine() const;
  LineBox* LastLine() const;
  LineBox* TopLine() const { return topLine_; }
  int32_t TopPos() const { return topPos_; }
  int32_t YOffset() const { return yOffset_; }
  int32_t XOffset() const { return xOffset_; }
  int32_t XMin() const { return xMin_; }
  int32_t XMax() const { return xMax_; }

 private:
  class Level;

  int WindowWidth();
  int WindowHeight();
  LayoutBox* FirstLayoutBox();
  // One block's lines at the end or in front; answers the next block's first box.
  LayoutBox* BuildBlock(LayoutBox* box, bool append);
  // Blocks from the box on (or before it) until one gives lines; false when none does.
  bool AppendBlocksFrom(LayoutBox* box);
  bool PrependBlockBefore(LayoutBox* box);
  void DeleteLinesBefore(LineBox* keep);
  void DeleteLinesFrom(LineBox* cut);
  // No text outside the laid-out lines.
  bool WholeDisplayLaidOut();
  // A top line left wholly above the window gives way to the first line reaching into it.
  bool BringTopIntoWindow();
  // The line after (or before) the line, building its block when needed; none at the display's
  // end (or start).
  LineBox* LineAfter(LineBox* line);
  LineBox* LineBefore(LineBox* line);
  // Passes over lines of height 0 at the top.
  void SkipEmptyTopLines();
  // The line has height and ink: something shows when it is the top line.
  static bool ShowsText(LineBox* line);
  // Lays out the display's last page: its last line with text at the window bottom, or the whole
  // display from the top when it fits. Answers the height laid out below the top, as Layout.
  int LayoutLastPage();
  // Every line with text from the top line to the display's end ends inside the window (lines
  // of the blocks after the laid-out ones are made as needed).
  bool ShowsDisplayEnd();

  LineWindowOwner& owner_;
  NodeList lines_;
  LineBox* topLine_ = nullptr;
  int32_t topPos_ = 0;
  // The top line against the window top (0 or below), the lines' extent and the horizontal
  // scroll.
  int32_t yOffset_ = 0;
  int32_t xMin_ = 0;
  int32_t xMax_ = 0;
  int32_t xOffset_ = 0;
};

}  // namespace vm
