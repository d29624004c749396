// The engine library's built-in pictures (icons and cursors), compiled into the library.
#pragma once

#include <cstddef>
#include <span>

namespace vm {

struct EmbeddedResource {
  enum Kind { kBitmap, kCursor };
  Kind kind;
  const char* name;
  const unsigned char* png;
  size_t size;
  int hotX;
  int hotY;
};

// Every embedded picture, in the order of the resource manifest.
std::span<const EmbeddedResource> EmbeddedResources();

}  // namespace vm
