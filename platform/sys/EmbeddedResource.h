// A picture compiled into a program or a library: the PNG bytes of one row of a resource
// manifest, as cmake/EmbedResources.cmake writes them into the module's resource table.
#pragma once

#include <cstddef>

namespace vm::sys {

struct EmbeddedResource {
  enum Kind { kBitmap, kCursor };
  Kind kind;
  const char* name;
  const unsigned char* png;
  size_t size;
  int hotX;  // a cursor's hotspot; 0 for a bitmap
  int hotY;
};

}  // namespace vm::sys
