// A region of a graphic: a rectangle on the graphic's 2048-unit grid and the zoom to show it at
// (256 is natural size; 0 asks for no zoom).
#pragma once

#include <cstdint>

namespace vm {

struct GraphicRegion {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t zoom = 0;
};

}  // namespace vm
