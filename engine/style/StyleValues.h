// Readers of the attribute values of STYLESHEET documents.
#pragma once

#include <cstdint>

namespace vm {

class ElemNode;

// Leading blanks, an optional sign, digits; 0 without digits. Saturates far beyond any field,
// so callers can test the range they store.
int64_t ReadDecimal(const char* text);
// First 1, Middle 2, Last 3, Non-First 4, Non-Middle 5, Non-Last 6 (case-blind); else 0.
uint8_t OccurCode(const char* text);
// SPC-LEFT, SPC-INDENT, SPC-RIGHT: empty 0 (unset); "+=n" or "-=n" relative; else absolute.
uint16_t ReadSpacing(const char* text);
// A margin text: hundredths of a point ("72" 7200, "1.05" 105), a percentage negated ("25%"
// -2500), 0 without a leading digit, -31000 for none. Saturates instead of overflowing.
int32_t ReadMargin(const char* text);
int32_t ReadMargin(const ElemNode* element, const char* attribute);

}  // namespace vm
