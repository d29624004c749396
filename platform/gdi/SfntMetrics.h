// What a PDF file states of a face beside its font program: the metrics in its sfnt tables, the
// same for TrueType and CFF outlines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm::gdi {

constexpr uint32_t SfntTag(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
         uint32_t(uint8_t(name[3]));
}

// A table of the face by its tag; empty when the face has none.
using SfntTableReader = std::function<std::string(uint32_t tag)>;

struct SfntMetrics {
  int unitsPerEm = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int ascent = 0;
  int descent = 0;
  int capHeight = 0;
  double italicAngle = 0;
  bool fixedPitch = false;
  // Each glyph's advance in font units.
  std::vector<uint16_t> advances;
};

// Null when a table it needs (head, hhea, maxp, hmtx) is missing or cut short.
std::optional<SfntMetrics> ReadSfntMetrics(const SfntTableReader& tables);

}  // namespace vm::gdi
