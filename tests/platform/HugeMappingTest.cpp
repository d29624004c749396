// Huge-page mappings: aligned, zeroed, and resident whole only where a unit is filled whole.
#include "sys/HugeMapping.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vm::sys {
namespace {

// Bytes of [memory, memory + bytes) that are resident.
size_t ResidentBytes(unsigned char* memory, size_t bytes) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> flags((bytes + page - 1) / page);
  if (mincore(memory, bytes, flags.data()) != 0) return bytes;
  return page * static_cast<size_t>(std::count_if(flags.begin(), flags.end(), [](unsigned char f) { return f & 1; }));
}

// A huge page is resident whole from its first touch: in a unit the request fills only in part,
// one written byte must cost a page, not the unit (where the kernel gives no huge pages at all,
// this holds trivially).
TEST(HugeMapping, AUnitFilledInPartIsResidentOnlyWhereTouched) {
  struct Case {
    size_t bytes;
    size_t touched;
    const char* what;
  };
  const Case cases[] = {
      {size_t{1} << 20, 0, "a table of half a unit"},
      {kHugeUnit + 4096, kHugeUnit, "the second unit of a request one page past a unit"},
      {3 * kHugeUnit / 2, kHugeUnit + 4096, "the second, half-filled unit"},
  };
  for (const Case& c : cases) {
    auto* memory = static_cast<unsigned char*>(MapHuge(c.bytes));
    ASSERT_NE(memory, nullptr) << c.what;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % kHugeUnit, 0u) << c.what;
    memory[c.touched] = 1;
    EXPECT_EQ(memory[c.touched + 1], 0) << c.what;
    size_t unit = c.touched & ~(kHugeUnit - 1);
    EXPECT_LT(ResidentBytes(memory + unit, kHugeUnit), kHugeUnit / 2) << c.what;
    UnmapHuge(memory, c.bytes);
  }
}

}  // namespace
}  // namespace vm::sys
