// The pixels of a bitmap: opaque 0x00RRGGBB words, row by row, the layout of a Cairo RGB24 image.
#pragma once

#include <cstdint>
#include <vector>

namespace vm::gdi {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace vm::gdi
