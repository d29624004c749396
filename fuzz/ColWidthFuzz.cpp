// Fuzz target of COLWIDTH values: the input, up to its first zero byte, read as a column width.
// Both parts stay between 0 and what the grid's sums clamp to (no overflow on the way), and an
// empty value is one star.
#include <climits>
#include <string>

#include "FuzzTargets.h"
#include "layout/CalsTableBuilder.h"

namespace vm::fuzz {

int FuzzColWidth(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t fixed = -1;
  int32_t proportional = -1;
  ParseColWidth(text.c_str(), &fixed, &proportional);
  constexpr int32_t kMost = INT32_MAX / 16;
  if (fixed < 0 || proportional < 0 || fixed > kMost || proportional > kMost) __builtin_trap();
  if (text.c_str()[0] == '\0' && (fixed != 0 || proportional != 10)) __builtin_trap();
  return 0;
}

}  // namespace vm::fuzz
