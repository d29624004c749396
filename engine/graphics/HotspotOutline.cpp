// Mapping and dashing hotspot outlines.
#include "graphics/HotspotOutline.h"

#include <cmath>
#include <cstdint>

#include "layout/Hotspot.h"

namespace vm {

namespace {

// Maps a hotspot's grid points to device pixels and draws the result as dashes in two alternating
// pens. DashOutline goes through the edges in order, and DashEdge hands on the current pen and the
// unused length of a dash, so the pattern carries over corners. DashOutline does not close the
// figure itself; it relies on the repeated first point that MapOutline adds. DashState holds only
// the pattern's start and moves on once per call.
constexpr float kDash = 16;

// One edge: dashes from `remainder` into the first; answers the remainder for the next edge.
float DashEdge(gdi::HDC dc, float x1, float y1, float x2, float y2, float remainder, bool& penA, gdi::HPEN a,
               gdi::HPEN b) {
  const float dx = x2 - x1, dy = y2 - y1;
  // Skipping tiny edges also keeps length and d away from zero, as both are divisors below.
  if (std::fabs(dx) <= 1 && std::fabs(dy) <= 1) return remainder;
  const float length = NewtonSqrt(dx * dx + dy * dy);
  // Stepping along the longer axis keeps the slope at most 1 and its divisor nonzero.
  const bool alongY = std::fabs(dx) <= std::fabs(dy);
  const float start = alongY ? y1 : x1, end = alongY ? y2 : x2;
  const float d = alongY ? dy : dx;
  // The point of the edge at a position on its major axis.
  auto pointAt = [&](float at) {
    const float other = alongY ? x1 + (at - y1) * dx / dy : y1 + (at - x1) * dy / dx;
    return alongY ? gdi::POINT{static_cast<int>(other), static_cast<int>(at)}
                  : gdi::POINT{static_cast<int>(at), static_cast<int>(other)};
  };
  gdi::MoveToEx(dc, static_cast<int>(x1), static_cast<int>(y1), nullptr);
  // Dash lengths are projected onto the major axis and take the sign of d: for an edge of (30,
  // 40), length 50, a full dash of 16 is 12.8 in y.
  float step = remainder * d / length;
  if (std::fabs(step) < 1) {
    step = kDash * d / length;
    penA = !penA;
  }
  const float full = kDash * d / length;
  // The boundary runs downwards when d is negative, so the comparison turns round with it.
  auto before = [&](float at) { return d > 0 ? at < end : at > end; };
  float boundary = start + step;
  while (before(boundary)) {
    gdi::SelectObject(dc, penA ? a : b);
    const gdi::POINT to = pointAt(boundary);
    gdi::LineTo(dc, to.x, to.y);
    penA = !penA;
    boundary += full;
  }
  if (boundary == end) return 0;
  gdi::SelectObject(dc, penA ? a : b);
  gdi::LineTo(dc, static_cast<int>(x2), static_cast<int>(y2));
  // Converts the overshoot back to length along the edge: a 40 pixel edge with boundaries at 16,
  // 32 and 48 leaves about 8 for the next edge, in the same pen.
  return (boundary - end) * length / d;
}

}  // namespace

// The region is scaled by the display, then the points by the scaled region: half the grid on a
// display at x = 10, 200 wide, gives 110. Products are 64-bit so that they cannot overflow before
// the division.
std::vector<gdi::POINT> MapOutline(const Hotspot& hotspot, const DisplayRect& display) {
  const GraphicRegion& r = hotspot.Rect();
  const int grid = Hotspot::kGrid;
  const auto left = static_cast<int16_t>(display.x + int64_t{r.x} * display.width / grid);
  const auto top = static_cast<int16_t>(display.y + int64_t{r.y} * display.height / grid);
  const auto width = static_cast<int16_t>(int64_t{r.w} * display.width / grid);
  const auto height = static_cast<int16_t>(int64_t{r.h} * display.height / grid);
  std::vector<gdi::POINT> outline;
  for (const HotspotPoint& point : hotspot.Points())
    outline.push_back({static_cast<int16_t>(left + int64_t{point.x} * width / grid),
                       static_cast<int16_t>(top + int64_t{point.y} * height / grid)});
  if (!outline.empty()) outline.push_back(outline.front());
  return outline;
}

float NewtonSqrt(float value) {
  float x = 250, previous = 0;
  // A bounded number of steps: a value that is no number must not keep the loop going.
  for (int steps = 0; std::fabs(x - previous) > 0.9f && steps < 64; ++steps) {
    previous = x;
    x = (x * x + value) / (2 * x);
  }
  return x;
}

void DashOutline(gdi::HDC dc, const std::vector<gdi::POINT>& outline, DashState& state, gdi::HPEN a,
                 gdi::HPEN b) {
  float remainder = state.phase;
  bool penA = state.penA;
  for (size_t i = 0; i + 1 < outline.size(); ++i)
    remainder = DashEdge(dc, static_cast<float>(outline[i].x), static_cast<float>(outline[i].y),
                         static_cast<float>(outline[i + 1].x), static_cast<float>(outline[i + 1].y), remainder,
                         penA, a, b);
  state.phase += 4;
  // A phase of exactly 16 is kept as a full first dash; the next tick makes 20, which wraps to 4
  // with the pens swapped.
  if (state.phase > kDash) {
    state.phase -= kDash;
    state.penA = !state.penA;
  }
}

}  // namespace vm
