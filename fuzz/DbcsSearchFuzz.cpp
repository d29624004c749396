// Fuzz target of the double-byte search: the first byte gives the pattern's length (1 to 16), the
// pattern follows, and the rest is the text, read in 7-byte pages so that characters cross page
// ends. Every hit must start and end where a character starts (or at the text's end), follow the
// hit before it, and hold the pattern's bytes. In the single-byte build there is no such search.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "core/CharTable.h"
#include "core/PagedText.h"
#include "search/RangeList.h"
#include "variant/Variant.h"

namespace vm::fuzz {
namespace {

// The input's bytes as a text store of short pages.
class ShortPages : public PagedText {
 public:
  ShortPages(const uint8_t* bytes, int32_t length) : bytes_(bytes), length_(length) {}
  void SeekPage(int32_t) override {}
  const uint8_t* TextAt(int32_t position, const uint8_t** end) override {
    const int32_t pageEnd = std::min(length_, (position / kPage + 1) * kPage);
    *end = bytes_ + pageEnd;
    return bytes_ + position;
  }

 private:
  static constexpr int32_t kPage = 7;
  const uint8_t* bytes_;
  int32_t length_;
};

}  // namespace

int FuzzDbcsSearch(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  const DoubleByteText* doubleByte = VariantDoubleByteText();
  if (!doubleByte || size < 2) return 0;
  const size_t patternLength = 1 + data[0] % 16;
  if (1 + patternLength > size || size - 1 - patternLength > (1u << 20)) return 0;
  const std::string pattern(reinterpret_cast<const char*>(data + 1), patternLength);
  const uint8_t* bytes = data + 1 + patternLength;
  const auto length = static_cast<int32_t>(size - 1 - patternLength);

  // Where characters start: a lead byte with a valid trail byte makes a pair.
  const uint8_t* classes = doubleByte->byteClasses;
  std::vector<bool> starts(static_cast<size_t>(length) + 1, false);
  for (int32_t i = 0; i < length;) {
    starts[static_cast<size_t>(i)] = true;
    i += (classes[bytes[i]] & 0x01) && i + 1 < length && (classes[bytes[i + 1]] & 0x02) ? 2 : 1;
  }
  starts[static_cast<size_t>(length)] = true;

  FuzzContext context(data, size);
  RangeList hits;
  {
    ShortPages text(bytes, length);
    const int count = doubleByte->searchText(pattern.c_str(), text, hits, 0, length);
    if (count != hits.Count()) std::abort();
  }
  const unsigned char* display = CharTable::Engine() + CharTable::kDisplayMap;
  const auto wanted = static_cast<int32_t>(std::strlen(pattern.c_str()));
  int32_t after = 0;
  for (RangeItem* hit = hits.FirstItem(); hit; hit = hit->NextItem()) {
    const int32_t start = hit->Start();
    const int32_t end = hit->End();
    if (start < after || end - start != wanted || end > length) std::abort();
    if (!starts[static_cast<size_t>(start)] || !starts[static_cast<size_t>(end)]) std::abort();
    for (int32_t i = 0; i < wanted; ++i) {
      if (display[bytes[start + i]] != display[static_cast<uint8_t>(pattern[static_cast<size_t>(i)])]) std::abort();
    }
    after = end;
  }
  return 0;
}

}  // namespace vm::fuzz
