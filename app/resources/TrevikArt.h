// The viewer's pictures (toolbar buttons, program icon, About picture), compiled in from
// app/resources/ (drawn by tools/art/draw_viewer_art.py).
#pragma once

#include <cstddef>
#include <span>

namespace trevik {

struct EmbeddedResource {
  enum Kind { kBitmap, kCursor };
  Kind kind;
  const char* name;
  const unsigned char* png;
  size_t size;
  int hotX;
  int hotY;
};

// Every picture, in the order of the manifest.
std::span<const EmbeddedResource> EmbeddedResources();

}  // namespace trevik
