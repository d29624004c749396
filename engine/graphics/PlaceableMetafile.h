// The reader of placeable Windows metafiles: a 22-byte placement header, then the metafile.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vm {

class InStream;

struct PlaceableMetafile {
  // The metafile: its 18-byte header and its records, as the file holds them.
  std::vector<uint8_t> bits;
  // The natural size in screen pixels.
  int32_t width = 0;
  int32_t height = 0;
};

// The metafile and its size at the screen resolution, or none: a wrong key, a metafile type
// other than 1 or 2, a header size other than 9 words, 0 units per inch, a total size below
// the header or beyond the bytes the file holds, or a size of 0 or less or above 32767.
std::optional<PlaceableMetafile> ReadPlaceableMetafile(InStream& input, int dpiX, int dpiY);

}  // namespace vm
