// The graphic view, which shows one graphic entity in a window, and the overview that shows the
// whole picture of a graphic view scaled into another window.
//
// Declared with what the engine context asks of them; the view code completes the classes.
#pragma once

#include <cstdint>

#include "api/Vellumat.h"

namespace vm {

class ExtId;
class GraphicOverview;
class PlacedGraphic;
struct GraphicRegion;

class GraphicView {
 public:
  virtual ~GraphicView() = default;

  // The window handle of the view's device; 0 when it has none.
  virtual VmWord Window() = 0;
  // Zooms to the region's zoom, centres its rectangle, highlights it and repaints.
  virtual void ZoomToHotspot(const GraphicRegion& region) = 0;
  // Sets the view's own flags, the zoom (256 for 0) and the scroll position, and repaints.
  virtual void Reset(unsigned flags, int32_t zoom, int32_t x, int32_t y) = 0;
  virtual void SetViewFlags(unsigned flags) = 0;
  // The view keeps the overview.
  virtual void AttachOverview(GraphicOverview* overview) = 0;
  // Repaints the whole window.
  virtual void Invalidate() = 0;
  // Shows the placement (of a reloaded graphic) in place of the one shown; the view keeps it.
  virtual void SetGraphic(PlacedGraphic* placement, ExtId* entity) { (void)placement, (void)entity; }
};

class GraphicOverview {
 public:
  virtual ~GraphicOverview() = default;
};

}  // namespace vm
