// Binary CGM (ISO/IEC 8632-3, versions 1 to 3) read into a Windows-metafile record stream: the
// first picture, its VDC extent mapped onto a 16-bit logical space (y down), with the bounding
// box and units per inch of that space. Escapes, externals, segments and application structures
// are skipped by their length; tiles, NURBS and splines are left out, and so are cell arrays past
// a picture's size or the metafile's total for them (counted, the first one's size kept). Clear-text
// and character encodings, and files that break the element structure, are refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vm::cgm {

struct CgmPicture {
  std::vector<uint8_t> metafile;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint16_t unitsPerInch = 0;
  size_t elements = 0;
  // Cell arrays left out for their size, and the cells across and down of the first.
  size_t leftOut = 0;
  int64_t leftOutWidth = 0, leftOutHeight = 0;
};

std::optional<CgmPicture> ReadCgm(std::span<const uint8_t> bytes);

}  // namespace vm::cgm
