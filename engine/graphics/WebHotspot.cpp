// Hotspots of web anchors.
#include "graphics/WebHotspot.h"

#include <algorithm>

#include "layout/WebAnchor.h"

namespace vm {

// Turns a web anchor's region into a hotspot: Refresh clamps the rectangle into the grid, then
// picks the outline, and must be called again when the region changes.
GraphicRegion ClampToPicture(GraphicRegion rect) {
  const int grid = Hotspot::kGrid;
  rect.x = std::clamp(rect.x, 0, grid - 1);
  rect.y = std::clamp(rect.y, 0, grid - 1);
  // The size is cut after the position is clamped: x 2000 with w 100 leaves 48.
  rect.w = rect.w <= 0 ? 1 : std::min(rect.w, grid - rect.x);
  rect.h = rect.h <= 0 ? 1 : std::min(rect.h, grid - rect.y);
  return rect;
}

WebHotspot::WebHotspot(WebAnchor* anchor) : Hotspot(GraphicRegion{0, 0, kGrid, kGrid, 0}), anchor_(anchor) {
  Refresh();
}

void WebHotspot::Activate(VmWord) {
  if (anchor_) anchor_->Follow(nullptr);
}

void WebHotspot::Refresh() {
  // Square and no line colour come first, so an anchor without a region, or a polygon of fewer
  // than 3 points, ends up with them.
  UseSharedPoints(Square());
  ClearLineColor();
  const std::optional<AnchorRegion> region = anchor_ ? anchor_->Region() : std::nullopt;
  if (!region) return;
  SetRect(ClampToPicture(region->rect));
  if (region->line) SetLineColor(*region->line);
  if (region->shape == AnchorRegion::kEllipse) {
    UseSharedPoints(Circle());
  } else if (region->shape == AnchorRegion::kPolygon && region->points.size() >= 3) {
    std::vector<HotspotPoint> points(region->points.begin(),
                                     region->points.begin() + static_cast<std::ptrdiff_t>(std::min(region->points.size(), kMaxPoints)));
    UseOwnPoints(std::move(points));
  }
}

std::unique_ptr<Hotspot> WebHotspot::Clone() const { return std::make_unique<WebHotspot>(anchor_); }

}  // namespace vm
