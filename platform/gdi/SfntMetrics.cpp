// sfnt tables read big-endian, every offset checked against its table.
#include "gdi/SfntMetrics.h"

#include <algorithm>

namespace vm::gdi {

namespace {

// U16, S16 and U32 index without a check of their own, so a caller has to pass the range through
// here first.
bool Has(const std::string& table, size_t offset, size_t size) { return offset + size <= table.size(); }

uint32_t U16(const std::string& table, size_t offset) {
  return uint32_t(uint8_t(table[offset])) << 8 | uint8_t(table[offset + 1]);
}
int S16(const std::string& table, size_t offset) { return static_cast<int16_t>(U16(table, offset)); }
uint32_t U32(const std::string& table, size_t offset) { return U16(table, offset) << 16 | U16(table, offset + 2); }

}  // namespace

std::optional<SfntMetrics> ReadSfntMetrics(const SfntTableReader& tables) {
  const std::string head = tables(SfntTag("head"));
  const std::string hhea = tables(SfntTag("hhea"));
  const std::string maxp = tables(SfntTag("maxp"));
  const std::string hmtx = tables(SfntTag("hmtx"));
  // These lengths cover each fixed offset read below from head, hhea and maxp.
  if (!Has(head, 0, 54) || !Has(hhea, 0, 36) || !Has(maxp, 0, 6)) return std::nullopt;
  SfntMetrics metrics;
  metrics.unitsPerEm = static_cast<int>(U16(head, 18));
  if (metrics.unitsPerEm == 0) return std::nullopt;
  metrics.xMin = S16(head, 36);
  metrics.yMin = S16(head, 38);
  metrics.xMax = S16(head, 40);
  metrics.yMax = S16(head, 42);
  metrics.ascent = S16(hhea, 4);
  metrics.descent = S16(hhea, 6);
  metrics.capHeight = metrics.ascent;
  const size_t longMetrics = U16(hhea, 34);
  const size_t glyphs = U16(maxp, 4);
  // A zero count would make longMetrics - 1 wrap in the loop below. Only the four-byte records are
  // required, as advances are read from nowhere else.
  if (longMetrics == 0 || !Has(hmtx, 0, 4 * longMetrics)) return std::nullopt;
  metrics.advances.resize(glyphs);
  // Glyphs past the last long record share its advance: with 3 records, glyph 7 reads offset 8,
  // the same as glyph 2.
  for (size_t n = 0; n < glyphs; ++n) metrics.advances[n] = U16(hmtx, 4 * std::min(n, longMetrics - 1));
  const std::string post = tables(SfntTag("post"));
  if (Has(post, 0, 16)) {
    // The angle is signed 16.16 fixed point: 0xFFF40000 becomes -12.0.
    metrics.italicAngle = static_cast<int32_t>(U32(post, 4)) / 65536.0;
    metrics.fixedPitch = U32(post, 12) != 0;
  }
  const std::string os2 = tables(SfntTag("OS/2"));
  // The cap height field exists from version 2 of the table on; otherwise the ascent set above
  // stands in.
  if (Has(os2, 0, 90) && U16(os2, 0) >= 2) metrics.capHeight = S16(os2, 88);
  return metrics;
}

}  // namespace vm::gdi
