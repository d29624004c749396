// Hotspot outlines on a device: the outline mapped through a placement's display rectangle, and
// the marching dashes of an animated outline.
#pragma once

#include <vector>

#include "gdi/Gdi.h"

namespace vm {

class Hotspot;

// The display rectangle a hotspot's outline is mapped through.
struct DisplayRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The closed outline in device pixels (the first point repeated at the end).
std::vector<gdi::POINT> MapOutline(const Hotspot& hotspot, const DisplayRect& display);

// The square root by Newton's steps from 250, as the dashes measure edges.
float NewtonSqrt(float value);

// The state of an animated outline: how far into the first dash it starts, and which of the two
// pens draws it.
struct DashState {
  float phase = 0;
  bool penA = false;
};

// Dashes the closed outline with 16-pixel dashes in pens a and b, starting from the state; then
// moves the state on by one tick (4 pixels, the pens swapping when a whole dash has passed).
void DashOutline(gdi::HDC dc, const std::vector<gdi::POINT>& outline, DashState& state, gdi::HPEN a,
                 gdi::HPEN b);

}  // namespace vm
