// The double-byte search finds candidates for the pattern's first byte a page at a time and keeps
// only those that begin a character: the lead-class bytes just before a candidate that could be a
// trail byte, back to the last known character start, pair up (every lead byte is also a valid
// trail byte), so an odd number of them makes the candidate a second byte.
#include "dbcs/DbcsSearchText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/CharTable.h"
#include "core/PagedText.h"
#include "dbcs/DbcsByteClass.h"
#include "search/RangeList.h"

namespace vm {

namespace {

class PageReader {
 public:
  explicit PageReader(PagedText& text) : text_(text) {}
  uint8_t At(int32_t position) {
    if (!Holds(position)) Load(position);
    return chunk_[position - chunkStart_];
  }
  // The bytes of the page holding `position` from there on.
  const uint8_t* RunAt(int32_t position, int32_t* length) {
    if (!Holds(position)) Load(position);
    *length = static_cast<int32_t>(chunkEnd_ - chunk_) - (position - chunkStart_);
    return chunk_ + (position - chunkStart_);
  }

 private:
  bool Holds(int32_t position) const {
    return chunk_ && position >= chunkStart_ && position < chunkStart_ + (chunkEnd_ - chunk_);
  }
  void Load(int32_t position) {
    chunk_ = text_.TextAt(position, &chunkEnd_);
    chunkStart_ = position;
  }

  PagedText& text_;
  const uint8_t* chunk_ = nullptr;
  const uint8_t* chunkEnd_ = nullptr;
  int32_t chunkStart_ = 0;
};

// The first byte equal to `first` through the display map, or null.
const uint8_t* FindFirst(const uint8_t* from, int32_t count, uint8_t first, const unsigned char* map) {
  if (first != ' ') return static_cast<const uint8_t*>(std::memchr(from, first, static_cast<size_t>(count)));
  for (const uint8_t* p = from; p < from + count; ++p) {
    if (map[*p] == ' ') return p;
  }
  return nullptr;
}

// True when the pattern's last byte is a lead byte standing alone: in the text it may be the
// first half of a character.
bool EndsInLoneLead(const std::string& pattern) {
  size_t i = 0;
  while (i < pattern.size()) {
    const auto c = static_cast<uint8_t>(pattern[i]);
    if (IsDbcsLead(c) && i + 1 < pattern.size() && IsDbcsTrail(static_cast<uint8_t>(pattern[i + 1]))) i += 2;
    else if (i + 1 == pattern.size()) return IsDbcsLead(c);
    else ++i;
  }
  return false;
}

}  // namespace

int DbcsSearchText(const char* pattern, PagedText& text, RangeList& hits, int32_t start,
                   int32_t end) {
  if (start >= end || !pattern || !*pattern) return 0;
  const unsigned char* map = CharTable::Engine() + CharTable::kDisplayMap;
  std::string wanted(pattern);
  for (char& c : wanted) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
  const auto length = static_cast<int32_t>(wanted.size());
  if (length > end - start) return 0;
  const int32_t lastStart = end - length;
  const auto first = static_cast<uint8_t>(wanted[0]);
  const bool loneLeadLast = EndsInLoneLead(wanted);

  PageReader reader(text);
  auto pairAt = [&](int32_t at) {
    return at + 1 < end && IsDbcsLead(reader.At(at)) && IsDbcsTrail(reader.At(at + 1));
  };
  int count = 0;
  int32_t known = start;  // a position known to begin a character
  int32_t from = start;
  while (from <= lastStart) {
    int32_t runLength;
    const uint8_t* run = reader.RunAt(from, &runLength);
    const int32_t scan = std::min(runLength, lastStart - from + 1);
    const uint8_t* found = FindFirst(run, scan, first, map);
    if (!found) {
      from += scan;
      continue;
    }
    const int32_t at = from + static_cast<int32_t>(found - run);
    int leads = 0;
    if (IsDbcsTrail(*found)) {
      for (int32_t back = at - 1; back >= known && IsDbcsLead(reader.At(back)); --back) ++leads;
    }
    if (leads % 2) {
      // The second byte of a character: the next one begins after it.
      from = known = at + 1;
      continue;
    }
    bool matched = true;
    for (int32_t i = 1; i < length && matched; ++i) {
      matched = map[reader.At(at + i)] == static_cast<uint8_t>(wanted[static_cast<size_t>(i)]);
    }
    if (matched && loneLeadLast && at + length < end && IsDbcsTrail(reader.At(at + length))) matched = false;
    if (matched) {
      RangeListAdd(hits, at, at + length);
      ++count;
      from = known = at + length;
    } else {
      from = known = at + (pairAt(at) ? 2 : 1);
    }
  }
  return count;
}

}  // namespace vm
