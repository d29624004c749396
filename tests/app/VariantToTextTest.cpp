// Database values as the viewer's texts.
#include "VariantToText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevik {
namespace {

using vm::afx::Variant;
using vm::afx::VarType;

// Checks VariantToText with one table: each row pairs a variant with the text expected for it, and
// a single loop compares them. Rows build their variant through the typed factories, or through
// OfCode from a bare type code, with the array flag or-ed in where an array is meant. Code gives
// that 16-bit number from the enum.
std::uint16_t Code(VarType type) { return static_cast<std::uint16_t>(type); }

TEST(VariantToText, EachTypeHasItsForm) {
  struct Case {
    Variant value;
    std::string text;
  };
  // Currency counts ten-thousandths and trailing zeros are dropped, so 125000 reads "12.5" and
  // -30000 reads "-3". The array flag puts "Array of" before a named type, but code 14 reads
  // "Fish" with or without it.
  const std::vector<Case> cases = {
      {Variant::Int16(-5), "-5"},
      {Variant::Int32(2000), "2000"},
      {Variant::Real64(2.5), "2.500000e+00"},
      {Variant::Real32(0.5f), "5.000000e-01"},
      {Variant::Date({2024, 3, 5, 10, 20, 30}), "03 05 24"},
      {Variant::Bool(true), "TRUE"},
      {Variant::Bool(false), "FALSE"},
      {Variant::Byte(10), "0x0A"},
      {Variant::Null(), "NULL"},
      {Variant(), "NULL"},
      {Variant::String("abc"), "abc"},
      {Variant::String("NULL"), "NULL"},  // a stored text "NULL" reads like Null
      {Variant::Currency(125000), "12.5"},
      {Variant::Currency(-30000), "-3"},
      {Variant::Currency(1), "0.0001"},
      {Variant::ByteArray({1, 2}), "Array of VT_UI1"},
      {Variant::OfCode(Code(VarType::Dispatch)), "VT_DISPATCH"},
      {Variant::OfCode(Code(VarType::ClassId)), "VT_CLSID"},
      {Variant::Int64(5000000000), "VT_I8"},  // the original names 8-byte integers only
      {Variant::OfCode(Code(VarType::I4) | vm::afx::kVarArrayFlag), "Array of VT_I4"},
      {Variant::OfCode(14), "Fish"},  // a gap in the codes
      {Variant::OfCode(14 | vm::afx::kVarArrayFlag), "Fish"},
      {Variant::OfCode(999), "Fish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VariantToText(c.value), c.text);
  }
}

}  // namespace
}  // namespace trevik
