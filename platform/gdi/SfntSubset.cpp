// TrueType tables read and written big-endian, every offset checked against its table.
#include "gdi/SfntSubset.h"

#include <algorithm>
#include <utility>

namespace vm::gdi {

namespace {

// The readers below do not check their offsets, so each read relies on an earlier call to this or
// on a range already proved.
bool Has(const std::string& table, size_t offset, size_t size) { return offset + size <= table.size(); }

uint32_t U16(const std::string& table, size_t offset) {
  return uint32_t(uint8_t(table[offset])) << 8 | uint8_t(table[offset + 1]);
}
// The cast restores the sign: 0xFFFF reads as -1, which is how a composite glyph's contour count
// is recognised.
int S16(const std::string& table, size_t offset) { return static_cast<int16_t>(U16(table, offset)); }
uint32_t U32(const std::string& table, size_t offset) { return U16(table, offset) << 16 | U16(table, offset + 2); }

void Put16(std::string& out, uint32_t value) {
  out.push_back(char(value >> 8));
  out.push_back(char(value));
}
void Put32(std::string& out, uint32_t value) {
  Put16(out, value >> 16);
  Put16(out, value & 0xFFFF);
}
// Overwrites four bytes that must already exist, for a field whose value is known only after the
// rest is written.
void Set32(std::string& out, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + i] = char(value >> (24 - 8 * i));
}

// Adds big-endian 32-bit words modulo 2^32, with a short last word filled up with zeros: 01 02 03
// 04 05 gives 0x01020304 + 0x05000000 = 0x06020304. A table therefore has the same sum before and
// after its padding.
uint32_t CheckSum(const std::string& data, size_t offset, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b) word = word << 8 | (i + b < length ? uint8_t(data[offset + i + b]) : 0);
    sum += word;
  }
  return sum;
}

// Glyph n's outline is [offsets[n], offsets[n + 1]) of glyf.
std::optional<std::vector<uint32_t>> ReadLoca(const std::string& loca, bool longOffsets, size_t glyphs,
                                              size_t glyfSize) {
  std::vector<uint32_t> offsets(glyphs + 1);
  // There is one entry more than there are glyphs, so that the last outline has an end as well.
  if (!Has(loca, 0, (glyphs + 1) * (longOffsets ? 4 : 2))) return std::nullopt;
  for (size_t n = 0; n <= glyphs; ++n) {
    // Short entries hold half the byte offset: 0x0010 stands for byte 32.
    offsets[n] = longOffsets ? U32(loca, 4 * n) : 2 * U16(loca, 2 * n);
    // Rising offsets that stay inside glyf let later code subtract neighbours and copy outlines
    // without further checks.
    if (offsets[n] > glyfSize || (n > 0 && offsets[n] < offsets[n - 1])) return std::nullopt;
  }
  return offsets;
}

// Marks the parts of a composite glyph; false when its records run past the outline.
bool MarkParts(const std::string& glyf, uint32_t begin, uint32_t end, std::vector<bool>& used,
               std::vector<uint32_t>& pending) {
  // A negative contour count marks a composite. An outline shorter than the 10-byte glyph header,
  // such as the empty one of a space, has no parts.
  if (end - begin < 10 || S16(glyf, begin) >= 0) return true;
  constexpr uint32_t kWordArgs = 0x1, kScale = 0x8, kMore = 0x20, kXyScale = 0x40, kTwoByTwo = 0x80;
  size_t at = begin + 10;
  for (;;) {
    if (at + 4 > end) return false;
    uint32_t flags = U16(glyf, at);
    uint32_t part = U16(glyf, at + 2);
    // Flags and part number take 4 bytes, then come two arguments of a word or a byte each, then
    // one, two or four 2-byte scale values. Flags 0x29 thus give a record of 4 + 4 + 2 = 10 bytes.
    at += 4 + ((flags & kWordArgs) ? 4 : 2);
    at += (flags & kScale) ? 2 : (flags & kXyScale) ? 4 : (flags & kTwoByTwo) ? 8 : 0;
    // Marking before queueing keeps a part from being queued twice. Part numbers beyond the font
    // are passed over.
    if (part < used.size() && !used[part]) {
      used[part] = true;
      pending.push_back(part);
    }
    // The last record may end exactly at the outline's end; whatever follows it is copied with the
    // outline but not read here.
    if (!(flags & kMore)) return at <= end;
  }
}

}  // namespace

std::optional<SfntMetrics> ReadSfntMetrics(const SfntTableReader& tables) {
  const std::string head = tables(SfntTag("head"));
  const std::string hhea = tables(SfntTag("hhea"));
  const std::string maxp = tables(SfntTag("maxp"));
  const std::string hmtx = tables(SfntTag("hmtx"));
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
  if (longMetrics == 0 || !Has(hmtx, 0, 4 * longMetrics)) return std::nullopt;
  metrics.advances.resize(glyphs);
  for (size_t n = 0; n < glyphs; ++n) metrics.advances[n] = U16(hmtx, 4 * std::min(n, longMetrics - 1));
  const std::string post = tables(SfntTag("post"));
  if (Has(post, 0, 16)) {
    metrics.italicAngle = static_cast<int32_t>(U32(post, 4)) / 65536.0;
    metrics.fixedPitch = U32(post, 12) != 0;
  }
  const std::string os2 = tables(SfntTag("OS/2"));
  if (Has(os2, 0, 90) && U16(os2, 0) >= 2) metrics.capHeight = S16(os2, 88);
  return metrics;
}

// Glyphs keep their numbers: an unused one stays in loca with an empty outline. The flags are
// taken by value because they grow here to include the parts of composites.
std::optional<std::string> SubsetTrueType(const SfntTableReader& tables, std::vector<bool> used) {
  std::string head = tables(SfntTag("head"));
  const std::string maxp = tables(SfntTag("maxp"));
  const std::string glyf = tables(SfntTag("glyf"));
  if (!Has(head, 0, 54) || !Has(maxp, 0, 6) || glyf.empty()) return std::nullopt;
  const size_t glyphs = U16(maxp, 4);
  auto offsets = ReadLoca(tables(SfntTag("loca")), S16(head, 50) != 0, glyphs, glyf.size());
  if (!offsets || glyphs == 0) return std::nullopt;

  // Fits the flags to the font: missing ones count as unused, and those past the last glyph are
  // dropped.
  used.resize(glyphs);
  // Glyph 0 is the font's fallback for missing characters, so it stays whether or not the text
  // uses it.
  used[0] = true;
  std::vector<uint32_t> pending;
  for (uint32_t n = 0; n < glyphs; ++n) {
    if (used[n]) pending.push_back(n);
  }
  // Parts of parts are followed too; a glyph is queued once, so a cycle ends.
  while (!pending.empty()) {
    uint32_t n = pending.back();
    pending.pop_back();
    if (!MarkParts(glyf, (*offsets)[n], (*offsets)[n + 1], used, pending)) return std::nullopt;
  }

  std::string subsetGlyf;
  std::string loca;
  for (size_t n = 0; n < glyphs; ++n) {
    // Written before the skip, so an unused glyph starts where the next one does. With a 10-byte
    // glyph 0, glyph 1 unused and glyph 2 kept, the entries begin 0, 12, 12.
    Put32(loca, static_cast<uint32_t>(subsetGlyf.size()));
    if (!used[n]) continue;
    subsetGlyf.append(glyf, (*offsets)[n], (*offsets)[n + 1] - (*offsets)[n]);
    // The padding becomes part of the glyph's range in loca and keeps the next outline on a 4-byte
    // boundary.
    subsetGlyf.resize((subsetGlyf.size() + 3) & ~size_t(3), '\0');
  }
  Put32(loca, static_cast<uint32_t>(subsetGlyf.size()));
  // Long offsets, and the whole-file check sum worked out below.
  head[50] = 0;
  // This has to match the 32-bit entries just written to loca, whatever format the source font
  // had.
  head[51] = 1;
  // The field must be zero while both head's own sum and the file's sum are taken.
  Set32(head, 8, 0);

  std::vector<std::pair<uint32_t, std::string>> out;
  out.emplace_back(SfntTag("head"), std::move(head));
  out.emplace_back(SfntTag("maxp"), maxp);
  out.emplace_back(SfntTag("loca"), std::move(loca));
  out.emplace_back(SfntTag("glyf"), std::move(subsetGlyf));
  // What a CID-keyed TrueType font needs: the text selects glyphs by number, so no character
  // map, names or glyph names (a large face's character map alone can be most of the file).
  for (uint32_t tag : {SfntTag("hhea"), SfntTag("cvt "), SfntTag("fpgm"), SfntTag("prep")}) {
    // These tables are copied when present; hhea is the one the metrics step below insists on.
    std::string table = tables(tag);
    if (!table.empty()) out.emplace_back(tag, std::move(table));
  }
  // Metrics of glyphs not kept are zero: the file's widths come from the PDF, and zeros pack away.
  std::string hmtx = tables(SfntTag("hmtx"));
  const std::string hhea = tables(SfntTag("hhea"));
  if (hmtx.empty() || !Has(hhea, 0, 36)) return std::nullopt;
  const size_t longMetrics = U16(hhea, 34);
  for (size_t n = 0; n < glyphs; ++n) {
    if (used[n]) continue;
    // The first longMetrics glyphs have 4-byte records, the rest only a 2-byte bearing. With 3
    // long records, glyph 5 lies at 12 + 2 * 2 = 16. The zeroing leaves the table's length
    // unchanged, so hhea's count still holds.
    const size_t at = n < longMetrics ? 4 * n : 4 * longMetrics + 2 * (n - longMetrics);
    const size_t size = n < longMetrics ? 4 : 2;
    if (Has(hmtx, at, size)) std::fill_n(hmtx.begin() + static_cast<std::ptrdiff_t>(at), size, '\0');
  }
  out.emplace_back(SfntTag("hmtx"), std::move(hmtx));
  // The directory has to list its tags in ascending order, since readers may search it by halving.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::string file;
  const uint32_t count = static_cast<uint32_t>(out.size());
  // Finds the largest power of two not above the table count, for the directory's search fields: 9
  // tables give power 8 and log 3, so 128, 3 and 16 are written.
  uint32_t power = 1, log = 0;
  while (power * 2 <= count) power *= 2, ++log;
  Put32(file, 0x00010000);
  Put16(file, count);
  Put16(file, power * 16);
  Put16(file, log);
  Put16(file, count * 16 - power * 16);
  // Table data starts after the 12-byte header and a 16-byte directory entry for each table: byte
  // 156 for 9 tables.
  size_t offset = 12 + 16 * out.size();
  size_t headOffset = 0;
  for (const auto& [tag, table] : out) {
    Put32(file, tag);
    Put32(file, CheckSum(table, 0, table.size()));
    Put32(file, static_cast<uint32_t>(offset));
    // The directory states the length without padding, while the next offset is rounded up to 4.
    Put32(file, static_cast<uint32_t>(table.size()));
    if (tag == SfntTag("head")) headOffset = offset;
    offset += (table.size() + 3) & ~size_t(3);
  }
  // Same order and same rounding as in the directory loop; a difference in either would make the
  // stated offsets wrong.
  for (const auto& entry : out) {
    file += entry.second;
    file.resize((file.size() + 3) & ~size_t(3), '\0');
  }
  // Head begins on a 4-byte boundary, so this field is a whole word of the sum. Filling it with
  // the constant less the sum so far makes the finished file add up to 0xB1B0AFBA, modulo 2^32.
  Set32(file, headOffset + 8, 0xB1B0AFBA - CheckSum(file, 0, file.size()));
  return file;
}

}  // namespace vm::gdi
