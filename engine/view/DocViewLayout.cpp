// The document view's lazy layout: whole blocks around the window, built on demand.
#include "view/DocView.h"

#include <algorithm>

#include "layout/DisplayItem.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/OutputDevice.h"

namespace vm {

namespace {

LayoutBox* FirstBoxOfLine(LineBox* line) {
  DisplayItem* item = line ? line->FirstItem() : nullptr;
  return item ? item->Box() : nullptr;
}

LayoutBox* LastBoxOfLine(LineBox* line) {
  DisplayItem* item = line ? line->LastItem() : nullptr;
  return item ? item->Box() : nullptr;
}

}  // namespace

int DocView::WindowWidth() const { return Device() ? Device()->Width() : 0; }
int DocView::WindowHeight() const { return Device() ? Device()->Height() : 0; }

LayoutBox* DocView::FirstLayoutBox() {
  DisplayNode* display = Display();
  return display ? display->FirstBox() : nullptr;
}

bool DocView::StartsBlock(LineBox* line) {
  if (line->IsBlockStart()) return true;
  // The display's first box begins a block whether or not it says so.
  LayoutBox* box = FirstBoxOfLine(line);
  return box && !box->Prev() && !line->Prev();
}

bool DocView::IsDisplayFirstLine(LineBox* line) {
  if (line->Prev()) return false;
  for (LayoutBox* box = FirstBoxOfLine(line); box && (box = box->Prev());)
    if (!box->IsGenerated()) return false;
  return true;
}

int DocView::SpaceAboveText(LineBox* line) {
  // Only a block's first line carries the space before in its ascent; skipping it on any other
  // line would cut into the text.
  if (IsDisplayFirstLine(line) || !line->IsBlockStart()) return 0;
  return line->FirstItem()->SpaceBefore();
}

void DocView::DeleteLines() {
  topLine_ = nullptr;
  while (ListNode* line = lines_.PopLast()) delete line;
}

void DocView::DeleteLinesBefore(LineBox* keep) {
  while (lines_.First() && lines_.First() != keep) delete lines_.PopFirst();
}

void DocView::DeleteLinesFrom(LineBox* cut) {
  while (cut) {
    LineBox* next = cut->Next();
    lines_.Remove(cut);
    delete cut;
    cut = next;
  }
}

LayoutBox* DocView::BuildBlock(LayoutBox* box, bool append) {
  NodeList block;
  LayoutBox* next = BuildBlockLines(box, WindowWidth(), Document(), block);
  if (append)
    lines_.AppendAll(block);
  else
    lines_.PrependAll(block);
  return next;
}

void DocView::BuildLines(LayoutBox* box, bool append) {
  ScopedDocView current(this);
  BuildBlock(box, append);
}

bool DocView::AppendBlocksFrom(LayoutBox* box) {
  ScopedDocView current(this);
  // A block that gives no line is passed over, so a fill never stalls on it.
  while (box) {
    ListNode* before = lines_.Last();
    box = BuildBlock(box, true);
    if (lines_.Last() != before) return true;
  }
  return false;
}

bool DocView::PrependBlockBefore(LayoutBox* box) {
  ScopedDocView current(this);
  while (box && box->Prev()) {
    LayoutBox* start = box->Prev();
    while (start->Prev() && !start->IsBlockStart()) start = start->Prev();
    ListNode* before = lines_.First();
    BuildBlock(start, false);
    if (lines_.First() != before) return true;
    box = start;
  }
  return false;
}

int DocView::LayoutFrom(int32_t position, bool exact) {
  ScopedDocView current(this);
  DeleteLines();
  xMin_ = xMax_ = 0;
  LayoutBox* first = FirstLayoutBox();
  if (!first) {
    xOffset_ = yOffset_ = 0;
    return 0;
  }
  LayoutBox* blockStart = first;
  if (position != 0) {
    for (LayoutBox* box = first; box; box = box->Next()) {
      if (box->IsBlockStart()) blockStart = box;
      if (box->IsGenerated()) continue;
      const int64_t length = box->TextLength();
      const int64_t end = box->Position() + length;
      if (end >= position && (length == 0 || end > position)) break;
    }
  }
  AppendBlocksFrom(blockStart);
  LineBox* top = nullptr;
  for (auto* line = static_cast<LineBox*>(lines_.First()); line; line = line->Next())
    if (line->StartPos() >= position) {
      top = line->StartPos() > position && line->Prev() ? line->Prev() : line;
      break;
    }
  // Past the start of the display's last line: its end.
  if (!top) top = static_cast<LineBox*>(lines_.Last());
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
  if (!topLine_) return Layout(kFillDown);
  topPos_ = topLine_->StartPos();
  if (!exact) {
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
  SetScrollX(xMin_ + px, false);
  return height;
}

bool DocView::ShowsText(LineBox* line) { return line->Height() > 0 && line->Width() > 0; }

int DocView::LayoutLastPage() {
  auto* text = static_cast<LineBox*>(lines_.Last());
  while (text && !ShowsText(text)) text = LineBefore(text);
  if (!text) {
    // Nothing in the display shows: its start.
    topLine_ = static_cast<LineBox*>(lines_.First());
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
  yOffset_ = std::min(0, windowHeight - height);
  const int laidOut = Layout(kFillDown);
  SetScrollX(xMin_, false);
  return laidOut;
}

bool DocView::ShowsDisplayEnd() {
  const int windowHeight = WindowHeight();
  int bottom = yOffset_;
  for (LineBox* line = topLine_; line; line = LineAfter(line)) {
    bottom += line->Height();
    if (bottom > windowHeight && ShowsText(line)) return false;
  }
  return true;
}

int DocView::Layout(int direction) {
  ScopedDocView current(this);
  if (!topLine_) {
    topPos_ = 0;
    yOffset_ = xOffset_ = 0;
    return 0;
  }
  const int windowHeight = WindowHeight();
  bool forward = direction == kFillDown;
  int sum = topLine_->Height();
  LineBox* last = topLine_;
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
      forward = true;
    }
  }
  while (last->Next() && last->Next()->Height() == 0) last = last->Next();
  LineBox* keep = topLine_->Prev();
  while (keep && !StartsBlock(keep)) keep = keep->Prev();
  if (keep) DeleteLinesBefore(keep);
  LineBox* cut = last->Next();
  while (cut && !StartsBlock(cut)) cut = cut->Next();
  DeleteLinesFrom(cut);
  topPos_ = topLine_->StartPos();
  UpdateExtents();
  return sum;
}

void DocView::UpdateExtents() {
  OutputDevice* device = Device();
  if (!device) return;
  const int windowWidth = WindowWidth();
  const int windowHeight = WindowHeight();
  xMin_ = 0;
  xMax_ = 0;
  int y = yOffset_;
  for (LineBox* line = topLine_; line && y < windowHeight; line = line->Next()) {
    int extent = line->LeftIndent() + line->RightIndent() + line->Width();
    int overflow = 0;
    if (extent > windowWidth) {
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
  xOffset_ = std::max(std::min(xOffset_, xMax_ - windowWidth), xMin_);

  int bottom = yOffset_;
  for (LineBox* line = topLine_; line; line = line->Next()) bottom += line->Height();
  bool showV = true;
  if (bottom <= windowHeight && yOffset_ == 0 && WholeDisplayLaidOut()) {
    showV = false;
    int total = 0;
    for (auto* line = static_cast<LineBox*>(lines_.First()); line; line = line->Next()) total += line->Height();
    OnContentFits(std::min(windowWidth, xMax_ - xMin_), total);
    // The host heard of it and may have closed the view.
    if (Device() != device) return;
  }
  if (showV && !(Flags() & kVBarShown)) {
    SetViewBits(kVBarShown, true);
    device->ShowVScroll();
  } else if (!showV && !parked_ && (Flags() & kVBarShown)) {
    SetViewBits(kVBarShown, false);
    device->HideVScroll();
  }
  if (Device() != device) return;
  const bool showH = xOffset_ != 0 || xMin_ < 0 || xMax_ > windowWidth;
  if (showH && !(Flags() & kHBarShown)) {
    SetViewBits(kHBarShown, true);
    device->ShowHScroll();
  } else if (!showH && !parked_ && (Flags() & kHBarShown)) {
    SetViewBits(kHBarShown, false);
    device->HideHScroll();
  }
}

bool DocView::WholeDisplayLaidOut() {
  auto* first = static_cast<LineBox*>(lines_.First());
  auto* last = static_cast<LineBox*>(lines_.Last());
  if (!first) return FirstLayoutBox() == nullptr;
  for (LineBox* line = first; line && line != topLine_; line = line->Next())
    if (line->Height() > 0) return false;
  auto nonEmpty = [](LayoutBox* box) { return box->TextLength() > 0 || box->Width() > 0; };
  for (LayoutBox* box = FirstBoxOfLine(first); box && (box = box->Prev());)
    if (nonEmpty(box)) return false;
  for (LayoutBox* box = LastBoxOfLine(last); box && (box = box->Next());)
    if (nonEmpty(box)) return false;
  return true;
}

std::string DocView::CheckLayout() {
  auto* first = static_cast<LineBox*>(lines_.First());
  if (!first) return topLine_ ? "a top line without lines" : "";
  if (!StartsBlock(first)) return "the lines do not begin with a block start";
  bool found = false;
  for (LineBox* line = first; line; line = line->Next()) found |= line == topLine_;
  if (!found) return "the top line is not among the lines";
  if (yOffset_ > 0) return "the vertical offset is above 0";
  if (topPos_ != topLine_->StartPos()) return "the top position is not the top line's start";
  LayoutBox* after = LastBoxOfLine(static_cast<LineBox*>(lines_.Last()));
  after = after ? after->Next() : nullptr;
  if (after && !after->IsBlockStart()) return "the lines end inside a block";
  return "";
}

}  // namespace vm
