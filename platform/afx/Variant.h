// A database value tagged with its type, as the viewer's record readers expect it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm::afx {

// Type codes of the value model the viewer was written against; the numbers are part of the
// contract (the text of an unknown code is decided by them).
enum class VarType : std::uint16_t {
  Empty = 0, Null = 1, I2 = 2, I4 = 3, R4 = 4, R8 = 5, Currency = 6, Date = 7, String = 8,
  Dispatch = 9, Error = 10, Bool = 11, Variant = 12, Unknown = 13, I1 = 16, UI1 = 17, UI2 = 18,
  UI4 = 19, I8 = 20, UI8 = 21, Int = 22, UInt = 23, Void = 24, HResult = 25, Ptr = 26,
  SafeArray = 27, CArray = 28, UserDefined = 29, LpStr = 30, LpWStr = 31, FileTime = 64,
  Blob = 65, Stream = 66, Storage = 67, StreamedObject = 68, StoredObject = 69, BlobObject = 70,
  ClipFormat = 71, ClassId = 72,
};

// Set beside the base type for an array of that type.
inline constexpr std::uint16_t kVarArrayFlag = 0x2000;

struct VarDate {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Variant {
 public:
  Variant() = default;  // empty

  static Variant Null();
  static Variant Int16(std::int16_t value);
  static Variant Int32(std::int32_t value);
  static Variant Int64(std::int64_t value);
  static Variant Real32(float value);
  static Variant Real64(double value);
  // Currency is held in ten-thousandths, exactly.
  static Variant Currency(std::int64_t tenThousandths);
  static Variant Date(const VarDate& value);
  static Variant String(std::string bytes);
  static Variant Bool(bool value);
  static Variant Byte(std::uint8_t value);
  static Variant ByteArray(std::vector<std::uint8_t> bytes);
  // Any type code, with no value: for codes the readers never produce.
  static Variant OfCode(std::uint16_t code);

  // The full code, array flag included.
  std::uint16_t Code() const { return code_; }
  VarType BaseType() const { return static_cast<VarType>(code_ & ~kVarArrayFlag); }
  bool IsArray() const { return (code_ & kVarArrayFlag) != 0; }
  bool IsNull() const { return code_ == static_cast<std::uint16_t>(VarType::Null); }

  std::int64_t Integer() const { return integer_; }  // integers, booleans, bytes, currency
  double Real() const { return real_; }
  const VarDate& DateValue() const { return date_; }
  const std::string& Bytes() const { return bytes_; }  // strings and byte arrays

 private:
  explicit Variant(std::uint16_t code) : code_(code) {}

  std::uint16_t code_ = static_cast<std::uint16_t>(VarType::Empty);
  std::int64_t integer_ = 0;
  double real_ = 0;
  VarDate date_;
  std::string bytes_;
};

}  // namespace vm::afx
