// FONT-SHADOW values: two offsets x and y in -7..7, held as (x + 8) * 16 + (y + 8).
#pragma once

#include <cstdint>

namespace vm {

// Two signed numbers, each after any separators, each within -7..7; what follows the second
// is ignored. 0 (unset) when either is missing or out of range.
uint8_t ParseFontShadow(const char* text);

}  // namespace vm
