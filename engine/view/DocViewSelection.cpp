// The document view's selection and highlighted graphic region. Marks are shown by inverting,
// so a change of the marks is painted as a toggle of the old and new ones, unless the hit-mark
// bar or a highlighted region needs the whole window painted again.
#include "view/DocView.h"

#include <utility>

#include "layout/OutputDevice.h"
#include "layout/PlacedGraphic.h"
#include "search/RangeList.h"
#include "sgml/resources/ExtId.h"
#include "view/ViewHost.h"

namespace vm {

namespace {

// Changes the marks and the graphic region that flashes, keeping the two from showing together.
// SelectRange and ClearSelection ask SelectionRepaintsWindow before they touch the list, since the
// old marks decide how the change can be painted. HiliteRegion stores entity and region for
// ClearHilite to drop and for OnRendererAttached to hand to renderers that arrive later. All three
// changes end with OnSelectionChanged.
bool SameEntity(ExtId* a, ExtId* b) { return a && b && (a == b || a->Equals(*b)); }

}  // namespace

bool DocView::SelectionRepaintsWindow() {
  RangeItem* first = MarkList().FirstItem();
  return hiliteRegion_ || ((flags_ & kShowsHitBar) && first && first->NextItem());
}

void DocView::SelectRange(int32_t from, int32_t to) {
  RangeList& marks = MarkList();
  if (SelectionRepaintsWindow()) {
    ClearHilite();
    marks.DeleteAll();
    RangeListAdd(marks, from, to);
    InvalidateWindow();
  } else {
    ScopedDocView current(this);
    // Runs while the list still holds the old marks, so inverting them again takes them off; the
    // second call shows the new range.
    PaintMarks();
    marks.DeleteAll();
    RangeListAdd(marks, from, to);
    PaintMarks();
  }
  OnSelectionChanged();
}

void DocView::ClearSelection() {
  RangeList& marks = MarkList();
  if (SelectionRepaintsWindow()) {
    ClearHilite();
    marks.DeleteAll();
    InvalidateWindow();
  } else {
    PaintMarks();
    marks.DeleteAll();
  }
  OnSelectionChanged();
}

void DocView::HiliteRegion(ExtId* entity, std::unique_ptr<Hotspot> owned) {
  MarkList().DeleteAll();
  ClearHilite();
  // The view keeps its own reference, which ClearHilite gives up.
  if (entity) entity->AddRef();
  hiliteEntity_ = entity;
  hiliteRegion_ = std::move(owned);
  // Placements get a bare pointer; the view keeps ownership of the region.
  Hotspot* region = hiliteRegion_.get();
  ViewSurface* surface = Surface();
  if (surface && region)
    for (DeviceRenderer* renderer = surface->FirstRenderer(); renderer;
         renderer = static_cast<DeviceRenderer*>(renderer->Next()))
      if (PlacedGraphic* placement = PlacementOf(renderer); placement && SameEntity(placement->Entity(), entity))
        placement->SetFlashHotspot(region);
  OnSelectionChanged();
}

void DocView::ClearHilite() {
  if (ExtId* entity = std::exchange(hiliteEntity_, nullptr)) entity->Release();
  // The local keeps the region alive until the renderers have stopped their animations, although
  // the member is already empty.
  std::unique_ptr<Hotspot> region = std::move(hiliteRegion_);
  if (!region) return;
  if (ViewSurface* surface = Surface())
    for (DeviceRenderer* renderer = surface->FirstRenderer(); renderer;
         renderer = static_cast<DeviceRenderer*>(renderer->Next()))
      renderer->StopHotspotAnimation();
}

void DocView::OnRendererAttached(DeviceRenderer* renderer) {
  PlacedGraphic* placement = PlacementOf(renderer);
  if (placement && hiliteRegion_ && SameEntity(placement->Entity(), hiliteEntity_))
    placement->SetFlashHotspot(hiliteRegion_.get());
}

}  // namespace vm
