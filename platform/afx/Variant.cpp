// A database value tagged with its type.
#include "afx/Variant.h"

#include <utility>

namespace vm::afx {
namespace {

// The constructor takes a raw code, not a VarType, so that the array flag can be combined with a
// type.
constexpr std::uint16_t CodeOf(VarType type) { return static_cast<std::uint16_t>(type); }

}  // namespace

Variant Variant::Null() { return Variant(CodeOf(VarType::Null)); }

Variant Variant::Int16(std::int16_t value) {
  Variant v(CodeOf(VarType::I2));
  v.integer_ = value;
  return v;
}

Variant Variant::Int32(std::int32_t value) {
  Variant v(CodeOf(VarType::I4));
  v.integer_ = value;
  return v;
}

Variant Variant::Int64(std::int64_t value) {
  Variant v(CodeOf(VarType::I8));
  v.integer_ = value;
  return v;
}

// Widening to double is exact, so Real() gives the float's own value: 0.1f reads as about
// 0.100000001, not 0.1.
Variant Variant::Real32(float value) {
  Variant v(CodeOf(VarType::R4));
  v.real_ = value;
  return v;
}

Variant Variant::Real64(double value) {
  Variant v(CodeOf(VarType::R8));
  v.real_ = value;
  return v;
}

// The amount is already scaled by the caller: 12.5 is passed and kept as 125000.
Variant Variant::Currency(std::int64_t tenThousandths) {
  Variant v(CodeOf(VarType::Currency));
  v.integer_ = tenThousandths;
  return v;
}

Variant Variant::Date(const VarDate& value) {
  Variant v(CodeOf(VarType::Date));
  v.date_ = value;
  return v;
}

Variant Variant::String(std::string bytes) {
  Variant v(CodeOf(VarType::String));
  v.bytes_ = std::move(bytes);
  return v;
}

Variant Variant::Bool(bool value) {
  Variant v(CodeOf(VarType::Bool));
  v.integer_ = value ? 1 : 0;
  return v;
}

Variant Variant::Byte(std::uint8_t value) {
  Variant v(CodeOf(VarType::UI1));
  v.integer_ = value;
  return v;
}

// The code becomes 17 | 0x2000 = 0x2011, so BaseType() still answers UI1 while IsArray() is true.
Variant Variant::ByteArray(std::vector<std::uint8_t> bytes) {
  Variant v(CodeOf(VarType::UI1) | kVarArrayFlag);
  v.bytes_.assign(bytes.begin(), bytes.end());
  return v;
}

// The value fields keep their defaults, zero or empty, whatever type the code names.
Variant Variant::OfCode(std::uint16_t code) { return Variant(code); }

}  // namespace vm::afx
