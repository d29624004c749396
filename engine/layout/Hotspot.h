// A region of a graphic that a view highlights: a rectangle on the graphic's 2048-unit grid. The
// view that highlights it owns it; the placements showing its outline only refer to it.
#pragma once

#include "layout/GraphicRegion.h"

namespace vm {

class Hotspot {
 public:
  explicit Hotspot(const GraphicRegion& rect) : rect_(rect) {}
  virtual ~Hotspot() = default;
  Hotspot(const Hotspot&) = delete;
  Hotspot& operator=(const Hotspot&) = delete;

  const GraphicRegion& Rect() const { return rect_; }

 private:
  GraphicRegion rect_;
};

}  // namespace vm
