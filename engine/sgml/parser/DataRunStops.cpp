// The data-run scan: 16 bytes at a time where SSE2 is there (always, on x86-64), byte by byte
// over the tail of a block.
#include "sgml/parser/DataRunStops.h"

#include "sgml/model/SgmlTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vm {

DataRunStops::DataRunStops() {
  const unsigned char* special = SgmlTables::ContentSpecial();
  const unsigned char* separators = SgmlTables::Separators();
  for (int mode = 0; mode < kModes; ++mode) {
    stopCount_[mode] = 0;
    for (int c = 0; c < 256; ++c) {
      bool ends = special[c] || separators[c] || (c == ']' && (mode & kInSection)) ||
                  (c == '/' && (mode & kNet));
      tables_[mode][c] = ends ? 1 : 0;
      if (ends && c != ' ' && stopCount_[mode] < 16) stops_[mode][stopCount_[mode]++] = static_cast<uint8_t>(c);
    }
  }
}

size_t DataRunStops::ScanBytes(int mode, const uint8_t* run, size_t n, size_t count,
                               bool blanksJoin) const {
  const uint8_t* ends = tables_[mode];
  for (; n < count; ++n) {  // hot
    if (!ends[run[n]]) continue;
    if (!(blanksJoin && run[n] == ' ' && n > 0 && n + 1 < count && !ends[run[n + 1]])) break;
  }
  return n;
}

size_t DataRunStops::Scan(int mode, const uint8_t* run, size_t count, bool blanksJoin) const {
  size_t n = 0;
#if defined(__SSE2__)
  // Sixteen bytes and the one after them (a blank's right neighbour) must be in the block. A
  // stop byte found by the vectors ends the scan there; the bytes after the last full step go
  // through the table.
  if (stopCount_[mode] <= 16 && count >= 17) {
    const uint8_t* ends = tables_[mode];
    const __m128i blank = _mm_set1_epi8(' ');
    __m128i stopBytes[16];
    int stopCount = stopCount_[mode];
    for (int i = 0; i < stopCount; ++i) stopBytes[i] = _mm_set1_epi8(static_cast<char>(stops_[mode][i]));
    for (; n + 17 <= count; n += 16) {  // hot
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + n));
      __m128i hit = _mm_cmpeq_epi8(bytes, stopBytes[0]);
      for (int i = 1; i < stopCount; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, stopBytes[i]));
      unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(hit));
      unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank)));
      unsigned endsHere = stops | blanks;
      if (blanksJoin) {
        // A blank ends the run when the byte after it does, or when it is the run's first byte.
        unsigned nextEnds = (endsHere >> 1) | (ends[run[n + 16]] ? 0x8000u : 0u);
        unsigned firstBlank = n == 0 ? (blanks & 1u) : 0u;
        endsHere = stops | (blanks & nextEnds) | firstBlank;
      }
      if (endsHere) return n + static_cast<size_t>(__builtin_ctz(endsHere));
    }
  }
#endif
  return ScanBytes(mode, run, n, count, blanksJoin);
}

}  // namespace vm
