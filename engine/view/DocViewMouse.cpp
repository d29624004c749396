// The document view's mouse input: selecting by dragging (scrolling on the tick while the pointer
// is outside the window), extending with Shift, selecting a word by double-click, jumping by the
// hit-mark bar, and items that track a press themselves (buttons, toggles, link icons).
#include "view/DocView.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/PagedText.h"
#include "layout/DisplayItem.h"
#include "layout/DisplayNode.h"
#include "layout/DragState.h"
#include "layout/LayoutBox.h"
#include "layout/OutputDevice.h"
#include "search/RangeList.h"
#include "sgml/model/SgmlDoc.h"
#include "view/HitMarkBar.h"

namespace vm {

namespace {

// A move of more than this many pixels from the press starts a drag.
constexpr int kDragSlop = 2;

bool InsideItem(DisplayItem& item, int px, int py) {
  return px >= 0 && px <= item.Width() && py >= 0 && py <= item.Ascent() + item.Descent();
}

// The text position under a point relative to the item, the point clamped to the item.
int32_t ClampedPosition(DisplayItem& item, int px, int py) {
  return item.PositionAt(std::clamp(px, 0, std::max(0, item.Width())),
                         std::clamp(py, 0, std::max(0, item.Ascent() + item.Descent())));
}

}  // namespace

bool DocView::OverHitBar(int x) {
  OutputDevice* device = Device();
  RangeItem* first = MarkList().FirstItem();
  return device && (flags_ & kShowsHitBar) && first && first->NextItem() &&
         x > device->Width() - (kHitBarWidth + 1);
}

void DocView::PressHitBar(int y) {
  OutputDevice* device = Device();
  LayoutBox* firstBox = FirstLayoutBox();
  // A window of no height stands for no text.
  if (!device || !firstBox || device->Height() <= 0) return;
  LayoutBox* lastBox = firstBox;
  while (lastBox->Next()) lastBox = lastBox->Next();
  const int64_t start = firstBox->Position();
  const int64_t total = int64_t{lastBox->Position()} + lastBox->TextLength() - start;
  const int64_t p = std::clamp<int64_t>(y, 0, device->Height()) * total / device->Height() + start;
  // The nearest mark start: the first at or after p, or the one before it when p lies nearer.
  RangeList& marks = MarkList();
  RangeItem* mark = marks.FirstItem();
  while (mark && mark->Start() < p) mark = mark->NextItem();
  int32_t target = 0;
  if (!mark) {
    target = marks.LastItem()->Start();
  } else {
    target = mark->Start();
    if (RangeItem* before = mark->PrevItem(); before && p - before->Start() < mark->Start() - p)
      target = before->Start();
  }
  GotoPos(target);
  InvalidateWindow();
}

// Extends the one mark [s, e) from its far end to the click: the drag runs from that end, and the
// part of the window that changes is inverted now.
void DocView::ExtendSelection(int32_t click) {
  RangeList& marks = MarkList();
  RangeItem* mark = marks.FirstItem();
  const int32_t s = mark->Start();
  const int32_t e = mark->End();
  DragState& drag = TheDragState();
  if (click < s) {
    drag.anchor = e;
    RepaintRange(click, s);
  } else if (click > e) {
    drag.anchor = s;
    RepaintRange(e, click);
  } else if (int64_t{e} - click <= int64_t{click} - s) {
    drag.anchor = s;
    RepaintRange(click, e);
  } else {
    drag.anchor = e;
    RepaintRange(s, click);
  }
  // The window shows [anchor, click) now; the mark goes, so that a repaint during the drag draws
  // the drag range over no marks, as the window shows it.
  marks.DeleteAll();
  drag.extended = true;
}

void DocView::OnLButtonDown(int x, int y, int shift) {
  ScopedDocView current(this);
  DragState& drag = TheDragState();
  drag.hasTrack = false;
  if (!Display()) return;
  if (OverHitBar(x)) {
    PressHitBar(y);
    return;
  }
  int px = 0;
  int py = 0;
  DisplayItem* item = ItemAtPointClamped(x, y, &px, &py, true);
  drag.view = this;
  drag.stage = DragState::kPressed;
  drag.extended = false;
  drag.redraw = false;
  DragState::SetItem(item && InsideItem(*item, px, py) ? item : nullptr);
  if (DisplayItem* pressed = DragState::Item(); pressed && !shift) {
    MouseTrack track;
    if (pressed->MouseDown(px, py, track)) {
      drag.track = track;
      drag.track.x = x - px;
      drag.track.y = y - py + pressed->Ascent();
      drag.track.prevX = drag.track.prevY = -1;
      drag.track.curX = px;
      drag.track.curY = py;
      drag.hasTrack = true;
      if (drag.track.IsCurInside()) pressed->ShowDragFeedback(drag.track);
    }
  }
  if (!item) {
    drag.anchor = drag.current = drag.painted = -1;
    return;
  }
  drag.anchor = drag.current = ClampedPosition(*item, px, py);
  if (!drag.hasTrack) {
    RangeItem* first = MarkList().FirstItem();
    if (shift && (flags_ & kSelectable) && first && !first->NextItem())
      ExtendSelection(drag.current);
    else if ((HilitedRegion() && (flags_ & kClickClearsRegion)) || (first && (flags_ & kSelectable)))
      ClearSelection();
  }
  drag.painted = drag.current;
}

void DocView::OnMouseMove(int x, int y) {
  lastMouseX_ = static_cast<int16_t>(x);
  lastMouseY_ = static_cast<int16_t>(y);
  TrackMouse(x, y, false);
  // The tick scrolls a drag of this view on while the pointer is outside the window.
  OutputDevice* device = Device();
  ViewSurface* surface = Surface();
  if (!device || !surface) return;
  const DragState& drag = TheDragState();
  const bool outside = x < 0 || y < 0 || x > device->Width() || y > device->Height();
  surface->SetTickTimer(outside && drag.view == this && drag.stage != DragState::kNone ? 1 : 0);
}

void DocView::TrackMouse(int x, int y, bool timer) {
  ViewSurface* surface = Surface();
  if (!surface) return;
  ScopedDocView current(this);
  DragState& drag = TheDragState();
  const bool dragging = drag.view == this && drag.stage != DragState::kNone;
  DisplayNode* display = Display();
  if (!display) {
    surface->SetHitCursor(x, y, 0, 0, 0);
    return;
  }
  if (!dragging && OverHitBar(x)) {
    surface->SetHitCursor(x, y, 1, 15, 0);
    return;
  }
  int px = 0;
  int py = 0;
  if (timer) {
    if (!dragging || drag.hasTrack || !(flags_ & kSelectable) || drag.anchor == -1) return;
    drag.stage = DragState::kDragging;
    if (DisplayItem* item = ItemAtPointClamped(x, y, &px, &py, true))
      drag.current = ClampedPosition(*item, px, py);
    return;
  }
  DisplayItem* item = ItemAtPoint(x, y, &px, &py, true);
  int kind = 0;
  if (item && InsideItem(*item, px, py)) {
    kind = item->CursorShapeAt(px, py);
    if (kind == 0) kind = item->CursorShape();
  }
  surface->SetHitCursor(x, y, display->Kind() == DisplayKind::kNavigator ? 2 : 1, kind, dragging ? 1 : 0);
  if (!dragging) return;
  DisplayItem* pressed = DragState::Item();
  MouseTrack& track = drag.track;
  if (pressed && drag.hasTrack) {
    if (drag.stage != DragState::kPressed || item != pressed || std::abs(px - track.curX) > kDragSlop ||
        std::abs(py - track.curY) > kDragSlop) {
      track.prevX = track.curX;
      track.prevY = track.curY;
      track.curX = item == pressed ? px : -1;
      track.curY = item == pressed ? py : -1;
      drag.stage = DragState::kDragging;
    }
  }
  if ((!drag.hasTrack || drag.stage == DragState::kDragging) && drag.anchor != -1) {
    // Beside or below the lines the drag runs to the nearest line's end.
    DisplayItem* under = item ? item : ItemAtPointClamped(x, y, &px, &py, true);
    if (under) {
      if (px < 0)
        drag.current = under->StartPos();
      else if (px > under->Width())
        drag.current = under->EndPos();
      else
        drag.current = ClampedPosition(*under, px, py);
    }
  }
  if (drag.hasTrack) {
    // An item that died under the drag is never touched again.
    if (!pressed) return;
    const bool inside = track.IsCurInside();
    const bool wasInside = track.IsPrevInside();
    if (inside && !wasInside) {
      pressed->ShowDragFeedback(track);
      pressed->DragStarted(track);
    } else if (inside && wasInside) {
      if (!pressed->DragFeedbackValid(track)) {
        pressed->HideDragFeedback(track);
        drag.hasTrack = false;
        drag.anchor = -1;
      }
    } else if (!inside && wasInside) {
      pressed->HideDragFeedback(track);
      if (!pressed->DragEnded(track)) {
        drag.hasTrack = false;
        drag.anchor = -1;
      }
    }
    return;
  }
  if ((flags_ & kSelectable) && drag.anchor != -1 && drag.current != drag.painted) {
    RepaintRange(std::min(drag.current, drag.painted), std::max(drag.current, drag.painted));
    drag.painted = drag.current;
  }
}

void DocView::OnTick() {
  OutputDevice* device = Device();
  const DragState& drag = TheDragState();
  if (!device || !Display() || drag.view != this || drag.stage == DragState::kNone) return;
  const int x = lastMouseX_;
  const int y = lastMouseY_;
  if (x < 0)
    LineLeft();
  else if (x > device->Width())
    LineRight();
  if (flags_ & kVBarShown) {
    if (y > device->Height())
      LineDown();
    else if (y < 0)
      LineUp();
  }
  if (!Device()) return;
  TrackMouse(x, y, true);
  InvalidateWindow();
}

void DocView::OnLButtonUp(int x, int y) {
  DragState& drag = TheDragState();
  if (drag.view != this || drag.stage == DragState::kNone) return;
  // Held: the item's activation may close the view.
  HeldDocView hold(this);
  DisplayItem* activated = nullptr;
  MouseTrack track = drag.track;
  {
    ScopedDocView current(this);
    DisplayItem* pressed = DragState::Item();
    if (!Display() || OverHitBar(x)) {
      drag.Reset();
      return;
    }
    (void)y;
    if (drag.hasTrack) {
      if (pressed && drag.track.IsCurInside()) {
        drag.track.prevX = drag.track.curX;
        drag.track.prevY = drag.track.curY;
        pressed->HideDragFeedback(drag.track);
        activated = pressed;
        track = drag.track;
      }
    } else if ((flags_ & kSelectable) && drag.anchor != -1) {
      const int32_t from = std::min(drag.anchor, drag.current);
      const int32_t to = std::max(drag.anchor, drag.current);
      if (from == to) {
        if (drag.extended) {
          drag.extended = false;
          ClearSelection();
        }
      } else {
        RangeList& marks = MarkList();
        if (HilitedRegion() || marks.FirstItem()) {
          ClearHilite();
          marks.DeleteAll();
          RangeListAdd(marks, from, to);
          if (!drag.extended) InvalidateWindow();
        } else {
          RangeListAdd(marks, from, to);
        }
        OnSelectionChanged();
      }
    }
    drag.Reset();
  }
  if (activated && Device()) activated->Activate(this, track);
}

void DocView::OnLButtonDblClk(int x, int y) {
  if (!(flags_ & kSelectable) || !Display()) return;
  SgmlDoc* document = Document();
  PagedText* stored = document ? document->Text() : nullptr;
  if (!stored) return;
  ScopedDocView current(this);
  int px = 0;
  int py = 0;
  DisplayItem* item = ItemAtPoint(x, y, &px, &py, true);
  if (!item || item->Length() <= 0 || !InsideItem(*item, px, py)) return;
  const int32_t start = item->StartPos();
  // Position for position: the item's text as stored, preserved blanks as blanks.
  const std::string text(stored->DupText(start, start + item->Length(), true).get());
  const size_t wordStart = std::min(text.find_first_not_of(' '), text.size());
  const size_t wordEnd = std::min(text.find(' ', wordStart), text.size());
  if (wordStart == wordEnd) return;
  SelectRange(start + static_cast<int32_t>(wordStart), start + static_cast<int32_t>(wordEnd));
}

}  // namespace vm
