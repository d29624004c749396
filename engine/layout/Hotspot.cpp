// Hotspot geometry: the shared outlines and the hit test.
#include "layout/Hotspot.h"

#include <array>
#include <cmath>
#include <numbers>

namespace vm {

namespace {

// Supplies the two shared outlines and decides whether a picture point falls in a hotspot. The
// test rejects points outside the rectangle, rescales the rest to the outline's grid and counts
// the outline edges on one side of the point.
constexpr std::array<HotspotPoint, 4> kSquare{{{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}}};

const std::array<HotspotPoint, 32>& CircleTable() {
  static const std::array<HotspotPoint, 32> table = [] {
    std::array<HotspotPoint, 32> points{};
    for (int k = 0; k < 32; ++k) {
      const double angle = k * 11.25 * std::numbers::pi / 180;
      // Sine goes to x and cosine to y, so k = 0 gives (1024, 2048) and k = 8 gives (2048, 1024).
      points[k] = {static_cast<int16_t>(std::lround(1024 + 1024 * std::sin(angle))),
                   static_cast<int16_t>(std::lround(1024 + 1024 * std::cos(angle)))};
    }
    return points;
  }();
  return table;
}

}  // namespace

std::span<const HotspotPoint> Hotspot::Square() { return kSquare; }

std::span<const HotspotPoint> Hotspot::Circle() { return CircleTable(); }

bool Hotspot::Contains(int gridX, int gridY) const {
  const GraphicRegion& r = rect_;
  if (r.w <= 0 || r.h <= 0) return false;
  if (gridX < r.x || gridX >= r.x + r.w || gridY < r.y || gridY >= r.y + r.h) return false;
  // In the outline's own grid, 16-bit as the picture grid is.
  const int64_t px = static_cast<int16_t>((int64_t{gridX - r.x} * kGrid) / r.w);
  // With r.y = 100 and r.h = 200, gridY 150 becomes 50 * 2048 / 200 = 512.
  const int64_t py = static_cast<int16_t>((int64_t{gridY - r.y} * kGrid) / r.h);
  const std::span<const HotspotPoint> points = Points();
  bool inside = false;
  for (size_t i = 0; i < points.size(); ++i) {
    const HotspotPoint& a = points[i];
    const HotspotPoint& b = points[(i + 1) % points.size()];
    // Half-open ranges count a corner shared by two edges once and skip vertical edges, so d below
    // is never 0.
    const bool spans = (a.x <= px && px < b.x) || (b.x <= px && px < a.x);
    if (!spans) continue;
    // Whether the edge's y at px lies above py, without dividing.
    const int64_t d = int64_t{a.x} - b.x;
    const int64_t lhs = (px - a.x) * (int64_t{a.y} - b.y) + int64_t{a.y} * d;
    // Multiplying by a negative d turns the comparison round. In the square at (512, 512), the
    // edge from (0, 0) to (2048, 0) has d = -2048 and 0 > -1048576, so it toggles; the opposite
    // edge does not.
    if (d > 0 ? lhs < d * py : lhs > d * py) inside = !inside;
  }
  return inside;
}

std::unique_ptr<Hotspot> Hotspot::Clone() const {
  auto copy = std::make_unique<Hotspot>(rect_);
  // Shared points are passed on as a view, own points as a copy.
  if (owned_.empty()) copy->UseSharedPoints(shared_);
  else copy->UseOwnPoints(owned_);
  if (hasLine_) copy->SetLineColor(lineColor_);
  return copy;
}

}  // namespace vm
