#include "search/CandidateFinder.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vm {

namespace {

// A rough share of each byte in running Latin-1 text, per ten thousand: only the order matters,
// to pick the pattern bytes that stop most positions.
int Commonness(unsigned char c) {
  // English letter frequencies, a to z.
  static constexpr int kLetters[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2, 8, 40, 24,
                                       67, 75, 19, 1,  60, 63, 91, 28, 10, 24, 2, 20, 1};
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'] * 8;
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'] / 2 + 1;
  if (c == ' ' || c == 1) return 1500;
  if (c >= '0' && c <= '9') return 40;
  if (c == '.' || c == ',' || c == '\n') return 80;
  if (c > ' ' && c < 127) return 10;
  return 2;
}

}  // namespace

CandidateFinder::CandidateFinder(const unsigned char* row, const unsigned char* folded,
                                 int32_t length) {
  // Per folded byte: how many bytes fold to it, the first two of them and their summed
  // commonness. Made once per search, in one pass over the row, as a hinted search makes many.
  int members[256] = {};
  int cost[256] = {};
  uint8_t firstTwo[256][2] = {};
  for (int c = 1; c < 256; ++c) {
    const unsigned char f = row[c];
    if (members[f] < 2) firstTwo[f][members[f]] = static_cast<uint8_t>(c);
    ++members[f];
    cost[f] += Commonness(static_cast<unsigned char>(c));
  }
  struct Choice {
    int32_t offset;
    int cost;
    uint8_t bytes[2];
  };
  Choice best[2] = {{-1, 0, {0, 0}}, {-1, 0, {0, 0}}};
  for (int32_t i = 0; i < length; ++i) {
    const unsigned char f = folded[i];
    if (members[f] == 0 || members[f] > 2) continue;
    Choice choice{i, cost[f], {firstTwo[f][0], firstTwo[f][members[f] - 1]}};
    if (best[0].offset < 0 || choice.cost < best[0].cost) {
      best[1] = best[0];
      best[0] = choice;
    } else if (best[1].offset < 0 || choice.cost < best[1].cost) {
      best[1] = choice;
    }
  }
  if (best[0].offset < 0) return;
  hasKeys_ = true;
  if (best[1].offset < 0) best[1] = best[0];
  for (int k = 0; k < 2; ++k) {
    keys_[k].offset = best[k].offset;
    keys_[k].bytes[0] = best[k].bytes[0];
    keys_[k].bytes[1] = best[k].bytes[1];
  }
  reach_ = std::max(keys_[0].offset, keys_[1].offset);
}

bool CandidateFinder::KeysMatch(const uint8_t* p, const uint8_t* valid) const {
  for (const Key& key : keys_) {
    const uint8_t* q = p + key.offset;
    if (q < valid && *q != key.bytes[0] && *q != key.bytes[1]) return false;
  }
  return true;
}

const uint8_t* CandidateFinder::Find(const uint8_t* from, const uint8_t* limit,
                                     const uint8_t* valid) const {
  if (from >= limit) return nullptr;
  if (!hasKeys_) return from;
  const std::ptrdiff_t count = limit - from;
  std::ptrdiff_t i = 0;
#if defined(__SSE2__)
  // Blocks of 16 positions whose key bytes all lie below `valid`.
  const std::ptrdiff_t blocks = (valid - from) - reach_ - 15;
  const uint8_t* first = from + keys_[0].offset;
  const uint8_t* second = from + keys_[1].offset;
  const __m128i a0 = _mm_set1_epi8(static_cast<char>(keys_[0].bytes[0]));
  const __m128i a1 = _mm_set1_epi8(static_cast<char>(keys_[0].bytes[1]));
  const __m128i b0 = _mm_set1_epi8(static_cast<char>(keys_[1].bytes[0]));
  const __m128i b1 = _mm_set1_epi8(static_cast<char>(keys_[1].bytes[1]));
  auto block = [&](std::ptrdiff_t at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + at));
    const __m128i hitX = _mm_or_si128(_mm_cmpeq_epi8(x, a0), _mm_cmpeq_epi8(x, a1));
    const __m128i hitY = _mm_or_si128(_mm_cmpeq_epi8(y, b0), _mm_cmpeq_epi8(y, b1));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitX, hitY)));
  };
  auto answer = [&](std::ptrdiff_t at, unsigned mask) -> const uint8_t* {
    const std::ptrdiff_t p = at + __builtin_ctz(mask);
    return p < count ? from + p : nullptr;
  };
  // hot: two blocks a turn while both fit; most turns end with no candidate.
  for (; i + 16 < blocks && i < count; i += 32) {
    const unsigned low = block(i);
    const unsigned high = block(i + 16);
    if (low | high) return low ? answer(i, low) : answer(i + 16, high);
  }
  for (; i < blocks && i < count; i += 16) {
    if (const unsigned mask = block(i)) return answer(i, mask);
  }
#endif
  for (; i < count; ++i) {
    if (KeysMatch(from + i, valid)) return from + i;
  }
  return nullptr;
}

}  // namespace vm
