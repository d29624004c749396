// The document view's positions: jumps that reuse the laid-out lines, and what is visible.
#include "view/DocView.h"

#include <algorithm>

#include "layout/DisplayItem.h"
#include "layout/LineBox.h"
#include "layout/OutputDevice.h"
#include "view/ViewHost.h"

namespace vm {

namespace {

// The item holding the position that a jump may stop at.
bool HoldsJumpTarget(DisplayItem* item, int32_t position) {
  return !item->IsGenerated() && item->StartPos() <= position &&
         (position < item->EndPos() || item->Length() == 0);
}

}  // namespace

int32_t DocView::FirstVisiblePos() { return topLine_ ? topLine_->StartPos() : 0; }

int32_t DocView::LastVisiblePos() {
  if (!topLine_) return 0;
  const int windowHeight = WindowHeight();
  int32_t last = topLine_->EndPos();
  int y = yOffset_;
  for (LineBox* line = topLine_; line; line = line->Next()) {
    y += line->Height();
    if (y > windowHeight) break;
    last = std::max(last, line->EndPos());
  }
  return last;
}

int32_t DocView::LastLinePos() {
  auto* last = static_cast<LineBox*>(lines_.Last());
  return last ? last->EndPos() : 0;
}

LineBox* DocView::LastVisibleLine() {
  const int windowHeight = WindowHeight();
  int y = yOffset_;
  for (LineBox* line = topLine_; line; line = line->Next()) {
    y += line->Height();
    if (y >= windowHeight) return line;
  }
  return static_cast<LineBox*>(lines_.Last());
}

int DocView::ContentWidth() {
  int width = 0;
  for (LineBox* line = topLine_; line; line = line->Next())
    width = std::max(width, line->LeftIndent() + line->RightIndent() + line->Width());
  return width;
}

void DocView::GotoPos(int32_t position) {
  if (!Display()) return;
  ScopedDocView current(this);
  ViewHost* host = CurrentViewHost();
  if ((flags_ & kRecordsHistory) && host && Document()) host->RecordPlace(Document(), topPos_);
  if (position < FirstVisiblePos() || position >= LastLinePos()) {
    LayoutFrom(position, true);
  } else {
    LineBox* target = nullptr;
    DisplayItem* holder = nullptr;
    for (auto* line = static_cast<LineBox*>(lines_.First()); line && !target; line = line->Next()) {
      if (line->EndPos() < position) continue;
      for (DisplayItem* item = line->FirstItem(); item; item = item->Next())
        if (HoldsJumpTarget(item, position)) {
          target = line;
          holder = item;
          break;
        }
    }
    if (!target) target = static_cast<LineBox*>(lines_.Last());
    int px = 0;
    int py = 0;
    if (holder) holder->PointAt(position, &px, &py);
    topLine_ = target;
    topPos_ = target->StartPos();
    yOffset_ = -py - SpaceAboveText(target);
    const int heightBefore = target->Height();
    Layout(kFillDown);
    if (topLine_ == target) yOffset_ -= target->Height() - heightBefore;
    SetScrollX(xMin_ + px, false);
  }
  if (OutputDevice* device = Device()) device->Invalidate();
}

bool DocView::IsPosVisible(int32_t position) {
  if (!topLine_ || position < FirstVisiblePos() || position >= LastLinePos()) return false;
  const int windowWidth = WindowWidth();
  const int windowHeight = WindowHeight();
  int top = yOffset_;
  LineBox* line = topLine_;
  while (line && !(line->StartPos() <= position && position < line->EndPos())) {
    top += line->Height();
    line = line->Next();
  }
  if (!line) return false;
  const int indents = line->LeftIndent() + line->RightIndent();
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
    if (!inner) return false;
    const int itemTop = top + line->Ascent() + item->BaselineShift() - item->Ascent();
    const int innerLeft = left + px - ix;
    const int innerTop = itemTop + py - iy;
    return innerLeft >= 0 && innerLeft + inner->Width() <= windowWidth && innerTop >= 0 &&
           innerTop + inner->Ascent() + inner->Descent() <= windowHeight;
  }
  return false;
}

int DocView::MeasureFrom(int32_t position, int* width, int* height) {
  if (!Display()) {
    *width = *height = 0;
    return 1;
  }
  const int laidOut = LayoutFrom(position, true);
  if (laidOut >= yOffset_ + *height) return 0;
  *height = laidOut;
  *width = ContentWidth();
  return 1;
}

}  // namespace vm
