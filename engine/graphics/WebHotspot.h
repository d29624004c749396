// The hotspot a web's anchor on a picture region makes: its geometry read from the anchor's
// region (clamped into the picture as a hotspot element's is), activated by following the
// anchor.
#pragma once

#include <memory>

#include "layout/Hotspot.h"

namespace vm {

class WebHotspot : public Hotspot {
 public:
  explicit WebHotspot(WebAnchor* anchor);

  void Activate(VmWord window) override;
  // The anchor's region again: rectangle, zoom, line colour, and the ellipse, the polygon of its
  // points (3 to 100 of them) or the square.
  void Refresh() override;
  WebAnchor* Anchor() const override { return anchor_; }
  std::unique_ptr<Hotspot> Clone() const override;

 private:
  WebAnchor* anchor_;
};

// The rectangle clamped into the picture's grid: x and y into 0..2047, w and h at least 1 and
// ending at 2048 at most.
GraphicRegion ClampToPicture(GraphicRegion rect);

}  // namespace vm
