// The laid-out lines of a document view: whole blocks around the window, built on demand.
#include "view/LineWindow.h"

#include <algorithm>

#include "layout/DisplayItem.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/OutputDevice.h"

namespace vm {

namespace {

// Keeps the laid-out blocks around a document window and moves the window over them. A jump,
// vertical scroll step or resize picks a top line and a vertical offset, then runs Layout, which
// builds the blocks the window still needs, trims the rest and measures the extents. LineAfter and
// LineBefore build blocks as a walk reaches them, so the other methods can treat the display as
// one list of lines. Layout may delete lines away from the top one, so a line pointer kept across
// it is good only for the top line.
constexpr int kLineStep = 25;
// LineUp reveals at most this much of a line coming in from above, and LineDown moves within the
// top line while more than this of it shows.
constexpr int kLineUpLimit = 40;
constexpr int kColumnStep = 12;

// A null line or a line without items gives null, so callers can pass on what they have and test
// only the box.
LayoutBox* FirstBoxOfLine(LineBox* line) {
  DisplayItem* item = line ? line->FirstItem() : nullptr;
  return item ? item->Box() : nullptr;
}

LayoutBox* LastBoxOfLine(LineBox* line) {
  DisplayItem* item = line ? line->LastItem() : nullptr;
  return item ? item->Box() : nullptr;
}

// The line begins a block (the display's first line always does).
bool StartsBlock(LineBox* line) {
  if (line->IsBlockStart()) return true;
  // The display's first box begins a block whether or not it says so.
  LayoutBox* box = FirstBoxOfLine(line);
  return box && !box->Prev() && !line->Prev();
}

// No line and no document text before the line.
bool IsDisplayFirstLine(LineBox* line) {
  if (line->Prev()) return false;
  // Generated boxes are passed over, so a line with nothing but generated boxes before it still
  // counts as the first.
  for (LayoutBox* box = FirstBoxOfLine(line); box && (box = box->Prev());)
    if (!box->IsGenerated()) return false;
  return true;
}

// The space before that a position's line skips at the window top.
int SpaceAboveText(LineBox* line) {
  // Only a block's first line carries the space before in its ascent; skipping it on any other
  // line would cut into the text.
  if (IsDisplayFirstLine(line) || !line->IsBlockStart()) return 0;
  return line->FirstItem()->SpaceBefore();
}

// The item holding the position that a jump may stop at.
bool HoldsJumpTarget(DisplayItem* item, int32_t position) {
  // An empty item has no position inside its half-open range, so its length is tested apart.
  return !item->IsGenerated() && item->StartPos() <= position &&
         (position < item->EndPos() || item->Length() == 0);
}

}  // namespace

// The owner's drawing level for the length of a scope.
class LineWindow::Level {
 public:
  // Levels nest: LayoutFrom holds one while Layout and the block builders open their own, so the
  // owner has to accept an open inside an open.
  explicit Level(LineWindowOwner& owner) : owner_(owner) { owner_.OpenLinesLevel(); }
  ~Level() { owner_.CloseLinesLevel(); }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

 private:
  LineWindowOwner& owner_;
};

int LineWindow::WindowWidth() {
  OutputDevice* device = owner_.LinesDevice();
  return device ? device->Width() : 0;
}

int LineWindow::WindowHeight() {
  OutputDevice* device = owner_.LinesDevice();
  return device ? device->Height() : 0;
}

LayoutBox* LineWindow::FirstLayoutBox() {
  DisplayNode* display = owner_.LinesDisplay();
  return display ? display->FirstBox() : nullptr;
}

LineBox* LineWindow::FirstLine() const { return static_cast<LineBox*>(lines_.First()); }
LineBox* LineWindow::LastLine() const { return static_cast<LineBox*>(lines_.Last()); }

// topPos_ stays, so a later Reflow can lay out from the same text after the lines are gone.
void LineWindow::DropLines() {
  topLine_ = nullptr;
  while (ListNode* line = lines_.PopLast()) delete line;
}

// The line to keep must be in the list, otherwise every line goes.
void LineWindow::DeleteLinesBefore(LineBox* keep) {
  while (lines_.First() && lines_.First() != keep) delete lines_.PopFirst();
}

void LineWindow::DeleteLinesFrom(LineBox* cut) {
  while (cut) {
    // Read before the line is deleted, since the link goes with it.
    LineBox* next = cut->Next();
    lines_.Remove(cut);
    delete cut;
    cut = next;
  }
}

LayoutBox* LineWindow::BuildBlock(LayoutBox* box, bool append) {
  // The block's lines are gathered in a list of their own and then join lines_ in one go, at
  // either end.
  NodeList block;
  LayoutBox* next = BuildBlockLines(box, WindowWidth(), owner_.LinesDocument(), block);
  if (append)
    lines_.AppendAll(block);
  else
    lines_.PrependAll(block);
  return next;
}

void LineWindow::BuildLines(LayoutBox* box, bool append) {
  Level level(owner_);
  BuildBlock(box, append);
}

bool LineWindow::AppendBlocksFrom(LayoutBox* box) {
  Level level(owner_);
  // A block that gives no line is passed over, so a fill never stalls on it.
  while (box) {
    // A changed last line is the sign that the block gave lines; BuildBlock itself answers only
    // where the next block starts.
    ListNode* before = lines_.Last();
    box = BuildBlock(box, true);
    if (lines_.Last() != before) return true;
  }
  return false;
}

bool LineWindow::PrependBlockBefore(LayoutBox* box) {
  Level level(owner_);
  while (box && box->Prev()) {
    // Walks back to the start of the block before, or to the display's first box when none is
    // marked as a start. If that block gives no line, the search goes on from its start.
    LayoutBox* start = box->Prev();
    while (start->Prev() && !start->IsBlockStart()) start = start->Prev();
    ListNode* before = lines_.First();
    BuildBlock(start, false);
    if (lines_.First() != before) return true;
    box = start;
  }
  return false;
}

int LineWindow::LayoutFrom(int32_t position, bool exact) {
  Level level(owner_);
  DropLines();
  xMin_ = xMax_ = 0;
  LayoutBox* first = FirstLayoutBox();
  if (!first) {
    xOffset_ = yOffset_ = 0;
    return 0;
  }
  LayoutBox* blockStart = first;
  if (position != 0) {
    for (LayoutBox* box = first; box; box = box->Next()) {
      // Tested before generated boxes are skipped, because a generated box can start a block
      // although its position is not used.
      if (box->IsBlockStart()) blockStart = box;
      if (box->IsGenerated()) continue;
      const int64_t length = box->TextLength();
      const int64_t end = box->Position() + length;
      // The box must reach beyond the position unless it is empty. For position 15, a box from 10
      // to 15 is passed over, while an empty box at 15 ends the search. The layout then starts at
      // the last block start seen.
      if (end >= position && (length == 0 || end > position)) break;
    }
  }
  AppendBlocksFrom(blockStart);
  LineBox* top = nullptr;
  for (LineBox* line = FirstLine(); line; line = line->Next())
    if (line->StartPos() >= position) {
      // The first line starting at or after the position is found; if it starts after, the line
      // before holds the position. With lines at 0, 40 and 80, position 50 stops at 80 and steps
      // back to 40. Without a line before, the found line stays.
      top = line->StartPos() > position && line->Prev() ? line->Prev() : line;
      break;
    }
  // Past the start of the display's last line: its end.
  if (!top) top = LastLine();
  // LineAfter may build further blocks here, so the last line built so far is not mistaken for the
  // display's last.
  const bool atEnd = top && top->StartPos() < position && !LineAfter(top);
  while (top && (top->Height() == 0 || top->Width() == 0) && top->Next() &&
         top->Next()->StartPos() == position)
    top = top->Next();
  // The end, or no text from there to the end (the empty line a closing block break leaves):
  // that line at the top would leave the window empty but for it, so the last page shows.
  bool textFollows = false;
  for (LineBox* line = top; line && !textFollows && !atEnd; line = LineAfter(line))
    textFollows = ShowsText(line);
  if (top && !textFollows) return LayoutLastPage();
  topLine_ = top;
  // No block gave a line. Layout then clears the offsets and the top position.
  if (!topLine_) return Layout(kFillDown);
  topPos_ = topLine_->StartPos();
  if (!exact) {
    // A top line already scrolled into keeps its offset, as Reflow needs; only an unscrolled one
    // skips the space before its block.
    if (yOffset_ == 0) yOffset_ -= SpaceAboveText(topLine_);
    return Layout(kFillDown);
  }
  yOffset_ = 0;
  int px = 0;
  int py = 0;
  for (DisplayItem* item = topLine_->FirstItem(); item; item = item->Next())
    if (item->StartPos() <= position && position < item->EndPos()) {
      item->PointAt(position, &px, &py);
      break;
    }
  yOffset_ = -py - SpaceAboveText(topLine_);
  int height = Layout(kFillDown);
  // Comes after Layout, because the clamp uses the xMin_ and xMax_ that Layout has just measured
  // for the new lines.
  SetScrollX(xMin_ + px);
  return height;
}

bool LineWindow::ShowsText(LineBox* line) { return line->Height() > 0 && line->Width() > 0; }

// Counts on the lines already reaching the display's end, since it starts from LastLine.
// LayoutFrom calls it only after its walk with LineAfter has found nothing further.
int LineWindow::LayoutLastPage() {
  LineBox* text = LastLine();
  while (text && !ShowsText(text)) text = LineBefore(text);
  if (!text) {
    // Nothing in the display shows: its start.
    topLine_ = FirstLine();
    yOffset_ = 0;
    return Layout(kFillDown);
  }
  const int windowHeight = WindowHeight();
  LineBox* top = text;
  int height = text->Height();
  while (height < windowHeight)
    if (LineBox* previous = LineBefore(top)) {
      top = previous;
      height += previous->Height();
    } else {
      break;
    }
  topLine_ = top;
  topPos_ = top->StartPos();
  // Lines adding up to 640 in a window of 600 give -40, so the last text line ends at the window's
  // bottom. A sum of 500 gives 0, and the display shows from its top.
  yOffset_ = std::min(0, windowHeight - height);
  const int laidOut = Layout(kFillDown);
  SetScrollX(xMin_);
  return laidOut;
}

bool LineWindow::ShowsDisplayEnd() {
  const int windowHeight = WindowHeight();
  int bottom = yOffset_;
  for (LineBox* line = topLine_; line; line = LineAfter(line)) {
    bottom += line->Height();
    // A line ending exactly on the window's bottom counts as inside, and lines without text may
    // lie below it.
    if (bottom > windowHeight && ShowsText(line)) return false;
  }
  return true;
}

int LineWindow::Layout(int direction) {
  Level level(owner_);
  if (!topLine_) {
    topPos_ = 0;
    yOffset_ = xOffset_ = 0;
    return 0;
  }
  const int windowHeight = WindowHeight();
  bool forward = direction == kFillDown;
  int sum = topLine_->Height();
  LineBox* last = topLine_;
  // One round runs even if the top line alone passes the window's bottom. After that the fill goes
  // on until the sum is strictly greater: with lines of 100, offset 0 and a window of 300, it
  // stops at 400. A round that only builds a block adds no height; the next round takes its first
  // line.
  for (bool firstRound = true; firstRound || sum + yOffset_ <= windowHeight; firstRound = false) {
    if (forward) {
      if (last->Next()) {
        last = last->Next();
        sum += last->Height();
      } else if (!AppendBlocksFrom(LastBoxOfLine(last) ? LastBoxOfLine(last)->Next() : nullptr)) {
        break;
      }
    } else if (topLine_->Prev()) {
      topLine_ = topLine_->Prev();
      sum += topLine_->Height();
    } else if (!PrependBlockBefore(FirstBoxOfLine(topLine_))) {
      // The display's start is reached, so the rest is filled downward. last still names the line
      // the fill began at, and the sum carries on from there.
      forward = true;
    }
  }
  while (last->Next() && last->Next()->Height() == 0) last = last->Next();
  // If the top line is inside a block, this finds that block's start; if it starts a block itself,
  // this finds the start of the block before, which is kept too. Without such a start nothing in
  // front is deleted.
  LineBox* keep = topLine_->Prev();
  while (keep && !StartsBlock(keep)) keep = keep->Prev();
  if (keep) DeleteLinesBefore(keep);
  // Cutting only at a block start keeps the last needed block whole, even where it runs far below
  // the window.
  LineBox* cut = last->Next();
  while (cut && !StartsBlock(cut)) cut = cut->Next();
  DeleteLinesFrom(cut);
  topPos_ = topLine_->StartPos();
  UpdateExtents();
  return sum;
}

void LineWindow::UpdateExtents() {
  if (!owner_.LinesDevice()) return;
  const int windowWidth = WindowWidth();
  const int windowHeight = WindowHeight();
  xMin_ = 0;
  xMax_ = 0;
  int y = yOffset_;
  for (LineBox* line = topLine_; line && y < windowHeight; line = line->Next()) {
    int extent = line->LeftIndent() + line->RightIndent() + line->Width();
    int overflow = 0;
    if (extent > windowWidth) {
      // The overhang is negative and tells how far the line reaches left of the window. With a
      // window of 500 and an extent of 620, alignment 32 gives -120 and a right end of 500,
      // alignment 16 gives -60 and 560, and other values give 0 and 620.
      overflow = windowWidth - extent;
      if (line->Alignment() == 16)
        overflow /= 2;
      else if (line->Alignment() != 32)
        overflow = 0;
      extent += overflow;
    }
    xMin_ = std::min(xMin_, overflow);
    xMax_ = std::max(xMax_, extent);
    y += line->Height();
  }
  // xMin_ is applied last so that it wins when the lines are narrower than the window: with xMax_
  // 300 and a window of 500, the upper bound of -200 is raised to an xMin_ of 0.
  xOffset_ = std::max(std::min(xOffset_, xMax_ - windowWidth), xMin_);

  LineExtents extents;
  int bottom = yOffset_;
  for (LineBox* line = topLine_; line; line = line->Next()) bottom += line->Height();
  if (bottom <= windowHeight && yOffset_ == 0 && WholeDisplayLaidOut()) {
    extents.fits = true;
    for (LineBox* line = FirstLine(); line; line = line->Next()) extents.height += line->Height();
    extents.width = std::min(windowWidth, xMax_ - xMin_);
  }
  extents.wide = xOffset_ != 0 || xMin_ < 0 || xMax_ > windowWidth;
  owner_.OnExtentsMeasured(extents);
}

bool LineWindow::WholeDisplayLaidOut() {
  LineBox* first = FirstLine();
  LineBox* last = LastLine();
  // Without lines, the whole display is laid out only if it has no boxes at all.
  if (!first) return FirstLayoutBox() == nullptr;
  for (LineBox* line = first; line && line != topLine_; line = line->Next())
    if (line->Height() > 0) return false;
  // A box without text still counts when it has width, so it cannot be left outside unnoticed.
  auto nonEmpty = [](LayoutBox* box) { return box->TextLength() > 0 || box->Width() > 0; };
  for (LayoutBox* box = FirstBoxOfLine(first); box && (box = box->Prev());)
    if (nonEmpty(box)) return false;
  for (LayoutBox* box = LastBoxOfLine(last); box && (box = box->Next());)
    if (nonEmpty(box)) return false;
  return true;
}

void LineWindow::Reflow() {
  const int bottom = topLine_ ? topLine_->Height() + yOffset_ : 0;
  Level level(owner_);
  LayoutFrom(topPos_, false);
  if (!topLine_) return;
  if (BringTopIntoWindow()) Layout(kFillDown);
  const int height = topLine_->Height();
  yOffset_ = bottom - height;
  // Reached, for instance, when there was no top line before and the kept bottom is 0: the line
  // would lie wholly above the window, so it is set against the window's bottom and then held at 0
  // or below.
  if (yOffset_ + height <= 0) yOffset_ = WindowHeight() - height;
  // A line that got lower than the old bottom starts at the window top, never below it.
  yOffset_ = std::min(yOffset_, 0);
  Layout(kFillDown);
}

void LineWindow::GotoPos(int32_t position) {
  Level level(owner_);
  // Only positions from the top line to the last laid-out line reuse the lines; one above the top
  // line is laid out afresh even if its line still exists.
  if (position < FirstVisiblePos() || position >= LastLinePos()) {
    LayoutFrom(position, true);
    return;
  }
  LineBox* target = nullptr;
  DisplayItem* holder = nullptr;
  for (LineBox* line = FirstLine(); line && !target; line = line->Next()) {
    // A line ending exactly at the position is still searched, because an empty item at its end
    // may hold it.
    if (line->EndPos() < position) continue;
    for (DisplayItem* item = line->FirstItem(); item; item = item->Next())
      if (HoldsJumpTarget(item, position)) {
        target = line;
        holder = item;
        break;
      }
  }
  if (!target) target = LastLine();
  int px = 0;
  int py = 0;
  if (holder) holder->PointAt(position, &px, &py);
  topLine_ = target;
  topPos_ = target->StartPos();
  yOffset_ = -py - SpaceAboveText(target);
  const int heightBefore = target->Height();
  Layout(kFillDown);
  // If Layout changed the target's height, the offset takes up the difference: growing from 40 to
  // 46 lowers it by 6.
  if (topLine_ == target) yOffset_ -= target->Height() - heightBefore;
  SetScrollX(xMin_ + px);
}

// ---- Scroll steps.

LineBox* LineWindow::LineAfter(LineBox* line) {
  if (!line->Next()) {
    DisplayItem* last = line->LastItem();
    LayoutBox* box = last ? last->Box()->Next() : nullptr;
    if (!AppendBlocksFrom(box)) return nullptr;
  }
  return line->Next();
}

LineBox* LineWindow::LineBefore(LineBox* line) {
  if (!line->Prev()) {
    DisplayItem* first = line->FirstItem();
    if (!first || !PrependBlockBefore(first->Box())) return nullptr;
  }
  return line->Prev();
}

void LineWindow::SkipEmptyTopLines() {
  // Lines of height 0 take no room, so the offset needs no change as the top moves past them.
  while (topLine_ && topLine_->Height() == 0)
    if (LineBox* next = LineAfter(topLine_)) {
      topLine_ = next;
      topPos_ = next->StartPos();
    } else {
      break;
    }
}

bool LineWindow::BringTopIntoWindow() {
  bool moved = false;
  // Uses only lines already laid out. At offset -70 with lines of 50 and 40, the first gives way
  // and the second becomes the top at offset -20.
  while (topLine_ && yOffset_ + topLine_->Height() <= 0 && topLine_->Next()) {
    yOffset_ += topLine_->Height();
    topLine_ = topLine_->Next();
    moved = true;
  }
  if (moved) topPos_ = topLine_->StartPos();
  return moved;
}

bool LineWindow::LineUp() {
  Level level(owner_);
  if (!topLine_) return false;
  if (yOffset_ != 0) {
    // From -60 the step goes to -35; from -10 it stops at 0, so the line's top is not passed.
    yOffset_ = std::min(0, yOffset_ + kLineStep);
    Layout(kFillDown);
    return true;
  }
  LineBox* previous = LineBefore(topLine_);
  while (previous && previous->Height() == 0) previous = LineBefore(previous);
  if (!previous) return true;
  topLine_ = previous;
  topPos_ = previous->StartPos();
  const int limit = std::min(WindowHeight(), kLineUpLimit);
  if (previous->Height() < limit) {
    yOffset_ = 0;
    Layout(kFillDown);
  } else {
    yOffset_ = limit - previous->Height();
    Layout(kFillDown);
    if (BringTopIntoWindow()) Layout(kFillDown);
  }
  return true;
}

bool LineWindow::LineDown() {
  Level level(owner_);
  if (!topLine_) return false;
  SkipEmptyTopLines();
  const int height = topLine_->Height();
  const int shown = std::min(height + yOffset_, WindowHeight());
  if (topLine_ == LastVisibleLine() || shown > std::min(WindowHeight(), kLineUpLimit)) {
    yOffset_ -= kLineStep;
    if (yOffset_ + height < 0) yOffset_ = -height;
  } else if (LineBox* next = LineAfter(topLine_)) {
    topLine_ = next;
    topPos_ = next->StartPos();
    yOffset_ = 0;
  }
  Layout(kFillDown);
  return true;
}

bool LineWindow::PageUp() {
  Level level(owner_);
  if (!topLine_) return false;
  const int windowHeight = WindowHeight();
  if (yOffset_ < -windowHeight) {
    // More than a window of the top line is hidden above, so the page stays within it: with a
    // window of 500, -800 becomes -350.
    yOffset_ += windowHeight * 9 / 10;
    Layout(kFillDown);
    return true;
  }
  LineBox* oldTop = topLine_;
  yOffset_ = 0;
  // The old top line's height is part of the sum. With lines of 100 in a window of 300, the top
  // moves up three lines and the old top starts right below the window.
  Layout(kFillUp);
  // A tall line reached from below shows its lower part, not its top.
  if (topLine_ != oldTop && topLine_->Height() >= windowHeight) {
    // With a window of 500 and a line of 900 the offset is -500, which leaves the line's lowest
    // 400 pixels in view and room for what follows it.
    yOffset_ = windowHeight * 4 / 5 - topLine_->Height();
    UpdateExtents();
    if (BringTopIntoWindow()) Layout(kFillDown);
  }
  return true;
}

bool LineWindow::PageDown() {
  Level level(owner_);
  // At the display's end a page on would show only the empty lines after the text, or nothing.
  if (!topLine_ || ShowsDisplayEnd()) return false;
  SkipEmptyTopLines();
  LineBox* bottom = LastVisibleLine();
  if (topLine_ == bottom) {
    yOffset_ -= WindowHeight() * 4 / 5;
    // As a line step, a page stops with the line's bottom at the window top.
    yOffset_ = std::max(yOffset_, -topLine_->Height());
  } else {
    // The line at the bottom edge may have been cut off there, so it opens the next page and is
    // shown from its top.
    topLine_ = bottom;
    topPos_ = bottom->StartPos();
    yOffset_ = 0;
  }
  Layout(kFillDown);
  return true;
}

void LineWindow::SetScrollX(int x) {
  Level level(owner_);
  // Relies on the extents last measured by UpdateExtents; no lines are built or trimmed by a
  // sideways step.
  x = std::max(std::min(x, xMax_ - WindowWidth()), xMin_);
  xOffset_ = static_cast<int16_t>(x);
}

void LineWindow::LineLeft() { SetScrollX(xOffset_ - kColumnStep); }
void LineWindow::LineRight() { SetScrollX(xOffset_ + kColumnStep); }
void LineWindow::PageLeft() { SetScrollX(xOffset_ - WindowWidth() * 4 / 5); }
void LineWindow::PageRight() { SetScrollX(xOffset_ + WindowWidth() * 4 / 5); }

// ---- What the lines show.

int32_t LineWindow::FirstVisiblePos() const { return topLine_ ? topLine_->StartPos() : 0; }

int32_t LineWindow::LastVisiblePos() {
  if (!topLine_) return 0;
  const int windowHeight = WindowHeight();
  int32_t last = topLine_->EndPos();
  int y = yOffset_;
  for (LineBox* line = topLine_; line; line = line->Next()) {
    y += line->Height();
    if (y > windowHeight) break;
    // The running maximum keeps a line with a lower end from pulling the answer back.
    last = std::max(last, line->EndPos());
  }
  return last;
}

int32_t LineWindow::LastLinePos() const {
  LineBox* last = LastLine();
  return last ? last->EndPos() : 0;
}

LineBox* LineWindow::LastVisibleLine() {
  const int windowHeight = WindowHeight();
  int y = yOffset_;
  for (LineBox* line = topLine_; line; line = line->Next()) {
    y += line->Height();
    // This line may be cut off by the bottom edge, unlike the lines LastVisiblePos counts beyond
    // the top one.
    if (y >= windowHeight) return line;
  }
  return LastLine();
}

int LineWindow::ContentWidth() const {
  int width = 0;
  for (LineBox* line = topLine_; line; line = line->Next())
    width = std::max(width, line->LeftIndent() + line->RightIndent() + line->Width());
  return width;
}

bool LineWindow::IsPosVisible(int32_t position) {
  if (!topLine_ || position < FirstVisiblePos() || position >= LastLinePos()) return false;
  const std::optional<ItemPlace> place = ItemPlaceAt(position);
  return place && place->left >= 0 && place->left + place->width <= WindowWidth() &&
         place->top >= 0 && place->top + place->height <= WindowHeight();
}

std::optional<ItemPlace> LineWindow::ItemPlaceAt(int32_t position) {
  const int windowWidth = WindowWidth();
  int top = yOffset_;
  LineBox* line = topLine_;
  while (line && !(line->StartPos() <= position && position < line->EndPos())) {
    top += line->Height();
    line = line->Next();
  }
  if (!line) return std::nullopt;
  const int indents = line->LeftIndent() + line->RightIndent();
  // The alignment shifts below match UpdateExtents: for a line wider than the window the spare
  // width is negative and moves the items left.
  int left = line->LeftIndent() - xOffset_;
  if (line->Alignment() == 16)
    left += (windowWidth - indents - line->Width()) / 2;
  else if (line->Alignment() == 32)
    left += windowWidth - indents - line->Width();
  for (DisplayItem* item = line->FirstItem(); item; left += item->Width(), item = item->Next()) {
    if (item->StartPos() > position || position >= item->EndPos()) continue;
    int px = 0;
    int py = 0;
    item->PointAt(position, &px, &py);
    int ix = 0;
    int iy = 0;
    DisplayItem* inner = item->ItemAt(px, py, &ix, &iy);
    if (!inner) return std::nullopt;
    // The line's top plus its ascent is the baseline; the item's shift moves it from there, and
    // its own ascent leads up to its top edge.
    const int itemTop = top + line->Ascent() + item->BaselineShift() - item->Ascent();
    // ItemAt gives the same point measured inside the inner item, so the difference is that item's
    // edge: a point 30 into the outer item and 4 into the inner one puts the inner edge at 26.
    return ItemPlace{left + px - ix, itemTop + py - iy, inner->Width(),
                     inner->Ascent() + inner->Descent()};
  }
  return std::nullopt;
}

bool LineWindow::ScrollDownBy(int pixels) {
  Level level(owner_);
  if (!topLine_ || pixels <= 0) return false;
  bool moved = false;
  while (pixels > 0) {
    // What is left of the top line in the window.
    const int rest = topLine_->Height() + yOffset_;
    // To move 70 pixels with a top line of 50 at offset -10, the remaining 40 are used up first;
    // the next line, 60 high, then takes offset -30.
    if (pixels < rest) {
      yOffset_ -= pixels;
      moved = true;
      break;
    }
    LineBox* next = LineAfter(topLine_);
    if (!next) break;
    pixels -= rest;
    topLine_ = next;
    topPos_ = next->StartPos();
    yOffset_ = 0;
    moved = true;
  }
  // One layout after the whole move is enough, since LineAfter builds what the loop passes
  // through.
  if (moved) Layout(kFillDown);
  return moved;
}

void LineWindow::PlaceLines(int a, intptr_t b) {
  Level level(owner_);
  const int windowWidth = WindowWidth();
  const int windowHeight = WindowHeight();
  int y = yOffset_;
  for (LineBox* line = topLine_; line && y < windowHeight; line = line->Next()) {
    const int left = line->LeftIndent();
    // Both scroll offsets enter here: y starts at the vertical one and the horizontal one is taken
    // from the left edge. The width passed is what the two indents leave of the window.
    line->PlaceItems(left - xOffset_, y, windowWidth - left - line->RightIndent(), a, b);
    y += line->Height();
  }
}

std::string LineWindow::CheckLayout() const {
  LineBox* first = FirstLine();
  if (!first) return topLine_ ? "a top line without lines" : "";
  if (!StartsBlock(first)) return "the lines do not begin with a block start";
  bool found = false;
  for (LineBox* line = first; line; line = line->Next()) found |= line == topLine_;
  // Must come before the top line is used below: a null top line is not among the lines, so it is
  // reported here.
  if (!found) return "the top line is not among the lines";
  if (yOffset_ > 0) return "the vertical offset is above 0";
  if (topPos_ != topLine_->StartPos()) return "the top position is not the top line's start";
  LayoutBox* after = LastBoxOfLine(LastLine());
  after = after ? after->Next() : nullptr;
  if (after && !after->IsBlockStart()) return "the lines end inside a block";
  return "";
}

}  // namespace vm
