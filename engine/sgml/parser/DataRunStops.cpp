// The data-run scan: 16 bytes at a time where SSE2 is there (always, on x86-64), byte by byte
// over the tail of a block.
#include "sgml/parser/DataRunStops.h"

#include "sgml/model/SgmlTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vm {

namespace {
constexpr bool IsLeadRange(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
}  // namespace

DataRunStops::DataRunStops(const uint8_t* byteClasses) : byteClasses_(byteClasses) {
  const unsigned char* special = SgmlTables::ContentSpecial();
  const unsigned char* separators = SgmlTables::Separators();
  if (byteClasses) {
    leadRanges_ = true;
    for (int c = 0; c < 256; ++c) leadRanges_ = leadRanges_ && IsLeadRange(c) == IsLead(static_cast<uint8_t>(c));
  }
  for (int mode = 0; mode < kModes; ++mode) {
    int high = 0;
    vectorScan_[mode] = true;
    for (int c = 0; c < 256; ++c) {
      bool ends = special[c] || separators[c] || (c == ']' && (mode & kInSection)) ||
                  (c == '/' && (mode & kNet));
      tables_[mode][c] = ends ? 1 : 0;
      if (!ends || c <= ' ') continue;
      if (high < kHighStops) highStops_[mode][high++] = static_cast<uint8_t>(c);
      else vectorScan_[mode] = false;
    }
    if (high == 0) vectorScan_[mode] = false;
    for (int i = high; i < kHighStops && high > 0; ++i) highStops_[mode][i] = highStops_[mode][0];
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
  if (!byteClasses_) return ScanSingleBytes(mode, run, 0, count, blanksJoin);
  // Lead bytes are data to the single-byte scan, and a stop byte can only fall inside a character
  // when it is a trail byte ("]" in a marked section): then the scan goes on after it.
  size_t n = ScanSingleBytes(mode, run, 0, count, blanksJoin);
  while (n < count && IsTrail(run[n]) && FollowsLeadByte(run, n)) {
    n = ScanSingleBytes(mode, run, n + 1, count, blanksJoin);
  }
  if (n == count && n > 0 && IsLead(run[n - 1]) && !FollowsLeadByte(run, n - 1)) --n;
  return n;
}

bool DataRunStops::FollowsLeadByte(const uint8_t* run, size_t at) const {
  size_t leads = 0;
  while (leads < at && IsLead(run[at - leads - 1])) ++leads;
  return leads % 2 == 1;
}

bool DataRunStops::HoldsDoubleByte(const uint8_t* run, size_t count) const {
  if (!byteClasses_) return false;
  // A lead byte followed by a trail byte means a character: either the pair is one, or the lead
  // byte is itself the trail of one before it.
  size_t n = 0;
#if defined(__SSE2__)
  if (leadRanges_) {
    for (; n + 16 <= count; n += 16) {  // hot
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + n));
      const __m128i fromLow = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x81)));
      const __m128i fromHigh = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xE0)));
      const __m128i lowLeads = _mm_cmpeq_epi8(_mm_min_epu8(fromLow, _mm_set1_epi8(0x1E)), fromLow);
      const __m128i highLeads = _mm_cmpeq_epi8(_mm_min_epu8(fromHigh, _mm_set1_epi8(0x0F)), fromHigh);
      if (_mm_movemask_epi8(_mm_or_si128(lowLeads, highLeads)) != 0) break;
    }
  }
#endif
  for (; n + 1 < count; ++n) {
    if (IsLead(run[n]) && IsTrail(run[n + 1])) return true;
  }
  return false;
}

size_t DataRunStops::ScanSingleBytes(int mode, const uint8_t* run, size_t from, size_t count,
                                     bool blanksJoin) const {
  size_t n = from;
#if defined(__SSE2__)
  // Sixteen bytes and the one after them (a blank's right neighbour) must be in the block. A
  // stop byte found by the vectors ends the scan there; the bytes after the last full step go
  // through the table.
  if (vectorScan_[mode] && count >= 17) {
    const uint8_t* ends = tables_[mode];
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i high0 = _mm_set1_epi8(static_cast<char>(highStops_[mode][0]));
    const __m128i high1 = _mm_set1_epi8(static_cast<char>(highStops_[mode][1]));
    const __m128i high2 = _mm_set1_epi8(static_cast<char>(highStops_[mode][2]));
    const __m128i high3 = _mm_set1_epi8(static_cast<char>(highStops_[mode][3]));
    for (; n + 17 <= count; n += 16) {  // hot
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + n));
      // Bytes up to the blank (unsigned): the blank itself and the control bytes.
      __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes);
      __m128i isBlank = _mm_cmpeq_epi8(bytes, blank);
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, high0), _mm_cmpeq_epi8(bytes, high1)),
                                 _mm_or_si128(_mm_cmpeq_epi8(bytes, high2), _mm_cmpeq_epi8(bytes, high3)));
      unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(hit));
      unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(isBlank));
      unsigned controls = static_cast<unsigned>(_mm_movemask_epi8(low)) & ~blanks;
      for (unsigned c = controls; c; c &= c - 1) {
        unsigned bit = c & -c;
        if (ends[run[n + static_cast<size_t>(__builtin_ctz(c))]]) stops |= bit;
      }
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
