// The document view's painting: background, lines, marks, the drag range, the hit-mark bar and
// the scroll bars.
#include "view/DocView.h"

#include <algorithm>

#include "layout/DisplayItem.h"
#include "layout/DisplayNode.h"
#include "layout/DragState.h"
#include "layout/LayoutBox.h"
#include "layout/LineBox.h"
#include "layout/OutputDevice.h"
#include "layout/PlacedGraphic.h"
#include "search/RangeList.h"
#include "view/HitMarkBar.h"
#include "view/MarkUnion.h"
#include "view/ViewHost.h"
#include "view/VisibleLine.h"

namespace vm {

// Paints a view in layers that each rely on the one below: OnPaint lays the background, and
// PaintLines adds the lines, the marks, the drag range and the scroll bars. Placed graphics come
// last, because only after the lines are drawn is it known which of them have a display rectangle.
// Painting and the range repaints walk the window from TopLine() with VisibleLine, so a view
// without a top line draws no text. Calls that reach the host may close the view, so the device
// taken at the start is compared with Device() before painting goes on.
RangeList& DocView::MarkList() { return static_cast<RangeList&>(*marks_); }

// Finding the end of the text means walking all boxes, so the result is kept until the display,
// its first box or its change count differs. SetVerticalBar asks for it whenever it sets the bar.
const DocView::BoxSpanCache& DocView::BoxSpan() {
  DisplayNode* display = Display();
  LayoutBox* box = display ? display->FirstBox() : nullptr;
  const uint64_t changes = display ? display->BoxChanges() : 0;
  if (display == boxSpan_.display && box == boxSpan_.first && changes == boxSpan_.boxChanges) return boxSpan_;
  // The key is stored with an empty span before the walk, so a view without boxes is cached too,
  // as 0 to 0.
  boxSpan_ = {display, box, changes, 0, 0};
  if (!box) return boxSpan_;
  boxSpan_.start = box->Position();
  while (box->Next()) box = box->Next();
  // The end lies just past the text: a last box at 900 with 40 characters gives 940.
  boxSpan_.end = box->Position() + box->TextLength();
  return boxSpan_;
}

// Gives null for a renderer of another kind, which is how the loops over a surface's renderers
// skip those.
PlacedGraphic* PlacementOf(DeviceRenderer* renderer) { return dynamic_cast<PlacedGraphic*>(renderer); }

void DocView::OnPaint() {
  OutputDevice* device = Device();
  ViewSurface* surface = Surface();
  if (!device) return;
  if (!Display()) {
    // With no display, no line can give a graphic its place, so those still showing are hidden
    // before the window is erased.
    for (DeviceRenderer* renderer = surface->FirstRenderer(); renderer;
         renderer = static_cast<DeviceRenderer*>(renderer->Next()))
      if (PlacedGraphic* placement = PlacementOf(renderer); placement && placement->HasDisplayRect())
        placement->Hide();
    device->EraseRect(0, 0, device->Width(), device->Height());
    return;
  }
  // Only the placements the lines draw now get a rectangle back.
  for (DeviceRenderer* renderer = surface->FirstRenderer(); renderer;
       renderer = static_cast<DeviceRenderer*>(renderer->Next()))
    if (PlacedGraphic* placement = PlacementOf(renderer); placement && placement->HasDisplayRect())
      placement->ClearDisplayRect();
  {
    ScopedDocView current(this);
    // A colour wins over a pattern when both are set; with neither, the device erases the window.
    if (bgColor_)
      device->FillRect(0, 0, device->Width(), device->Height(), bgColor_);
    else if (bgPattern_)
      device->TileImage(bgPattern_);
    else
      device->EraseRect(0, 0, device->Width(), device->Height());
    PaintLines();
  }
  // A host that closed the view while it painted has the window back.
  if (Device() != device) return;
  // Graphics whose lines were not drawn in this pass still have no rectangle and are hidden, so
  // none stays behind at a place scrolled away.
  for (DeviceRenderer* renderer = surface->FirstRenderer(); renderer;
       renderer = static_cast<DeviceRenderer*>(renderer->Next())) {
    PlacedGraphic* placement = PlacementOf(renderer);
    if (!placement) continue;
    if (placement->HasDisplayRect())
      placement->DrawAtPlace();
    else
      placement->Hide();
  }
}

// The order matters: marks are shown by inverting what is already drawn, so the lines must be
// painted first.
void DocView::PaintLines() {
  OutputDevice* device = Device();
  if (!TopLine() || !device) return;
  ScopedDocView current(this);
  for (VisibleLine v(TopLine(), YOffset(), XOffset(), device->Width(), device->Height()); v.line;
       v.Advance())
    v.line->Paint(v.Left(), v.top, v.Available());
  PaintMarks();
  PaintDragRange();
  // Each bar may be the host's, which hears of it in an event that may close the view.
  if (flags_ & kVBarShown) SetVerticalBar(*Surface(), device->Height());
  if (Device() != device) return;
  // The bar counts from 0 while offsets start at XMin: with XMin -50, XOffset 0 and XMax 750 it
  // gets position 50 of 800. OnScroll adds XMin back.
  if (flags_ & kHBarShown) Surface()->SetHScroll(XOffset() - XMin(), device->Width(), XMax() - XMin());
}

// Walks lines and spans forward together, so neither is searched again for each line. Inverting
// the same text twice would cancel out, so overlapping marks must not be painted one by one; the
// spans come from markUnion_, not from the mark list.
void DocView::PaintMarks() {
  OutputDevice* device = Device();
  if (!TopLine() || !device) return;
  ScopedDocView current(this);
  RangeItem* range = markUnion_->SpanBefore(TopLine()->StartPos());
  for (VisibleLine v(TopLine(), YOffset(), XOffset(), device->Width(), device->Height());
       v.line && range; v.Advance()) {
    // A span that ends where the line starts does not touch it: 10 to 20 is dropped for a line
    // starting at 20.
    const int32_t lineStart = v.line->StartPos();
    while (range && range->End() <= lineStart) range = range->NextItem();
    // PaintRanges returns the span to go on with, which lets one that runs over several lines
    // continue on the next.
    if (range && range->Start() <= v.line->EndPos())
      range = v.line->PaintRanges(v.Left(), v.top, v.Available(), range, &markUnion_->Spans());
  }
  RangeList& marks = MarkList();
  // The bar appears from two marks on. SelectionRepaintsWindow makes the same test and must agree
  // with it, or a toggle would leave an old bar on screen.
  if ((flags_ & kShowsHitBar) && marks.FirstItem() && marks.FirstItem()->NextItem()) {
    int32_t start = 0;
    int32_t end = 0;
    RootRange(&start, &end);
    PaintHitMarkBar(*device, *hitBarTicks_, start, end, FirstVisiblePos(), LastVisiblePos());
  }
}

void DocView::RepaintRange(int32_t from, int32_t to) {
  OutputDevice* device = Device();
  if (!TopLine() || !device) return;
  // The first line shown that the range reaches: a range off the window (most of a host's
  // marks) paints nothing and costs no drawing level.
  VisibleLine v(TopLine(), YOffset(), XOffset(), device->Width(), device->Height());
  for (; v.line; v.Advance()) {
    if (v.line->StartPos() > to) return;
    // A line ending exactly at from is not reached: 50 to 60 skips a line that ends at 50.
    if (v.line->EndPos() > from) break;
  }
  if (!v.line) return;
  ScopedDocView current(this);
  // A single span on the stack stands in for a list, so the range is painted without entering the
  // marks.
  TextSpan whole(from, to);
  RangeItem* range = &whole;
  for (; v.line && range; v.Advance()) {
    if (v.line->StartPos() > to) break;
    if (v.line->EndPos() <= from) continue;
    range = v.line->PaintRanges(v.Left(), v.top, v.Available(), range);
  }
}

void DocView::PaintDragRange() {
  DragState& drag = TheDragState();
  // The drag state is shared between views, so a view paints it only when the drag is its own.
  if (drag.view != this || drag.stage == DragState::kNone) return;
  if (drag.hasTrack) {
    // The flag is used up here, so feedback is drawn once for each request and not at every paint.
    if (!drag.redraw) return;
    drag.redraw = false;
    if (DisplayItem* item = DragState::Item()) item->RedrawDragFeedback(drag.track);
    return;
  }
  if (!(flags_ & kSelectable) || drag.anchor == -1) return;
  // A drag may run backwards, and RepaintRange needs its ends in order: anchor 80 and current 50
  // paint 50 to 80.
  if (drag.anchor != drag.current)
    RepaintRange(std::min(drag.anchor, drag.current), std::max(drag.anchor, drag.current));
  drag.painted = drag.current;
}

// Measures the bar in text positions while more text exists than is visible, and otherwise in the
// heights of the lines, for text that is all in view but may still be taller than the window.
void DocView::SetVerticalBar(ViewSurface& surface, int height) {
  const BoxSpanCache& text = BoxSpan();
  const int32_t total = text.end - text.start;
  const int32_t visible = LastVisiblePos() - FirstVisiblePos();
  if (total > visible) {
    int32_t position = TopLine()->StartPos() - text.start;
    if (YOffset() < 0)
      for (DisplayItem* item = TopLine()->FirstItem(); item; item = item->Next()) {
        // The first item at least as tall as the part scrolled off gives the position in
        // proportion. One starting at 1000 with length 200 and height 400, at offset -100, gives
        // 1000 + 200 × 100 / 400 = 1050, less the text start.
        const int height = item->Ascent() + item->Descent();
        if (height < -YOffset()) continue;
        // Floating point: length × offset may pass 32 bits in a tall line.
        position = static_cast<int32_t>(item->StartPos() -
                                        static_cast<double>(item->Length()) * YOffset() / height -
                                        text.start);
        break;
      }
    surface.SetVScroll(position, visible, total);
    return;
  }
  int32_t above = 0;
  int32_t sum = 0;
  bool beforeTop = true;
  for (LineBox* line = lines_.FirstLine(); line; line = line->Next()) {
    if (line == TopLine()) beforeTop = false;
    if (beforeTop) above += line->Height();
    sum += line->Height();
  }
  // The offset is negative when the top line is cut, so subtracting it adds the hidden part: 30
  // above and offset -10 give 40.
  surface.SetVScroll(above - YOffset(), height, sum);
}

}  // namespace vm
