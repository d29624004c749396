// The document view's scroll steps, resize and renderer parking.
#include "view/DocView.h"

#include <algorithm>

#include "layout/DisplayItem.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutHost.h"
#include "layout/LineBox.h"
#include "layout/OutputDevice.h"
#include "view/HostWnd.h"
#include "view/ViewHost.h"

namespace vm {

namespace {

constexpr int kLineStep = 25;
constexpr int kLineUpLimit = 40;
constexpr int kColumnStep = 12;

}  // namespace

LineBox* DocView::LineAfter(LineBox* line) {
  if (!line->Next()) {
    DisplayItem* last = line->LastItem();
    LayoutBox* box = last ? last->Box()->Next() : nullptr;
    if (!AppendBlocksFrom(box)) return nullptr;
  }
  return line->Next();
}

LineBox* DocView::LineBefore(LineBox* line) {
  if (!line->Prev()) {
    DisplayItem* first = line->FirstItem();
    if (!first || !PrependBlockBefore(first->Box())) return nullptr;
  }
  return line->Prev();
}

void DocView::SkipEmptyTopLines() {
  while (topLine_ && topLine_->Height() == 0)
    if (LineBox* next = LineAfter(topLine_)) {
      topLine_ = next;
      topPos_ = next->StartPos();
    } else {
      break;
    }
}

bool DocView::BringTopIntoWindow() {
  bool moved = false;
  while (topLine_ && yOffset_ + topLine_->Height() <= 0 && topLine_->Next()) {
    yOffset_ += topLine_->Height();
    topLine_ = topLine_->Next();
    moved = true;
  }
  if (moved) topPos_ = topLine_->StartPos();
  return moved;
}

void DocView::LineUp() {
  ScopedDocView current(this);
  if (!topLine_) return;
  if (yOffset_ != 0) {
    yOffset_ = std::min(0, yOffset_ + kLineStep);
    Layout(kFillDown);
  } else {
    LineBox* previous = LineBefore(topLine_);
    while (previous && previous->Height() == 0) previous = LineBefore(previous);
    if (previous) {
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
    }
  }
  InvalidateWindow();
}

void DocView::LineDown() {
  ScopedDocView current(this);
  if (!topLine_) return;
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
  InvalidateWindow();
}

void DocView::PageUp() {
  ScopedDocView current(this);
  if (!topLine_) return;
  const int windowHeight = WindowHeight();
  if (yOffset_ < -windowHeight) {
    yOffset_ += windowHeight * 9 / 10;
    Layout(kFillDown);
  } else {
    LineBox* oldTop = topLine_;
    yOffset_ = 0;
    Layout(kFillUp);
    // A tall line reached from below shows its lower part, not its top.
    if (topLine_ != oldTop && topLine_->Height() >= windowHeight) {
      yOffset_ = windowHeight * 4 / 5 - topLine_->Height();
      UpdateExtents();
      if (BringTopIntoWindow()) Layout(kFillDown);
    }
  }
  InvalidateWindow();
}

void DocView::PageDown() {
  ScopedDocView current(this);
  // At the display's end a page on would show only the empty lines after the text, or nothing.
  if (!topLine_ || ShowsDisplayEnd()) return;
  SkipEmptyTopLines();
  LineBox* bottom = LastVisibleLine();
  if (topLine_ == bottom) {
    yOffset_ -= WindowHeight() * 4 / 5;
    // As a line step, a page stops with the line's bottom at the window top.
    yOffset_ = std::max(yOffset_, -topLine_->Height());
  } else {
    topLine_ = bottom;
    topPos_ = bottom->StartPos();
    yOffset_ = 0;
  }
  Layout(kFillDown);
  InvalidateWindow();
}

void DocView::SetScrollX(int x, bool repaint) {
  ScopedDocView current(this);
  x = std::max(std::min(x, xMax_ - WindowWidth()), xMin_);
  xOffset_ = static_cast<int16_t>(x);
  if (repaint && Device()) Device()->Invalidate();
}

void DocView::LineLeft() { SetScrollX(xOffset_ - kColumnStep, true); }
void DocView::LineRight() { SetScrollX(xOffset_ + kColumnStep, true); }
void DocView::PageLeft() { SetScrollX(xOffset_ - WindowWidth() * 4 / 5, true); }
void DocView::PageRight() { SetScrollX(xOffset_ + WindowWidth() * 4 / 5, true); }

void DocView::OnSize() {
  OutputDevice* device = Device();
  if (!device || device->Width() <= 0 || device->Height() <= 0) return;
  const int bottom = topLine_ ? topLine_->Height() + yOffset_ : 0;
  ScopedDocView current(this);
  parked_ = std::make_unique<NodeList>();
  LayoutFrom(topPos_, false);
  if (topLine_) {
    if (BringTopIntoWindow()) Layout(kFillDown);
    const int height = topLine_->Height();
    yOffset_ = bottom - height;
    if (yOffset_ + height <= 0) yOffset_ = device->Height() - height;
    // A line that got lower than the old bottom starts at the window top, never below it.
    yOffset_ = std::min(yOffset_, 0);
    Layout(kFillDown);
  }
  std::unique_ptr<NodeList> left = std::move(parked_);
  LayoutHost* host = CurrentLayoutHost();
  while (ListNode* node = left->PopFirst()) {
    auto* parked = static_cast<ParkedRenderer*>(node);
    if (host) host->ReleaseRenderer(parked->renderer);
    delete parked;
  }
  device->Invalidate();
}

bool DocView::ParkEmbedded(PlacedGraphic* renderer, const void* key) {
  if (!parked_ || !renderer) return false;
  ViewHost* host = CurrentViewHost();
  parked_->Append(new ParkedRenderer(renderer, host ? host->RendererGraphic(renderer) : nullptr, key));
  if (host) host->HideRenderer(renderer);
  return true;
}

PlacedGraphic* DocView::RendererForKey(Graphic* graphic, const void* key) {
  if (!parked_) return nullptr;
  for (auto* node = static_cast<ParkedRenderer*>(parked_->First()); node;
       node = static_cast<ParkedRenderer*>(node->Next()))
    if (node->graphic == graphic && node->key == key) {
      PlacedGraphic* renderer = node->renderer;
      parked_->Remove(node);
      delete node;
      return renderer;
    }
  return nullptr;
}

void DocView::PlaceLines(int a, intptr_t b) {
  ScopedDocView current(this);
  const int windowWidth = WindowWidth();
  const int windowHeight = WindowHeight();
  int y = yOffset_;
  for (LineBox* line = topLine_; line && y < windowHeight; line = line->Next()) {
    const int left = line->LeftIndent();
    line->PlaceItems(left - xOffset_, y, windowWidth - left - line->RightIndent(), a, b);
    y += line->Height();
  }
}

}  // namespace vm
