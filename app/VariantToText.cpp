// Database values as text, by their type: the viewer compares these texts ("NULL", "Yes") and
// builds folder names from them, so each type's form is fixed.
#include "VariantToText.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace trevik {
namespace {

using vm::afx::Variant;
using vm::afx::VarType;

// The answer is a literal, so nobody frees it, and it is null for a code with no case.
// VariantToText, its one caller, must test for null before using it.
const char* TypeName(std::uint16_t base) {
  switch (static_cast<VarType>(base)) {
    case VarType::Empty: return "VT_EMPTY";
    case VarType::Null: return "VT_NULL";
    case VarType::I2: return "VT_I2";
    case VarType::I4: return "VT_I4";
    case VarType::R4: return "VT_R4";
    case VarType::R8: return "VT_R8";
    case VarType::Currency: return "VT_CY";
    case VarType::Date: return "VT_DATE";
    case VarType::String: return "VT_BSTR";
    case VarType::Dispatch: return "VT_DISPATCH";
    case VarType::Error: return "VT_ERROR";
    case VarType::Bool: return "VT_BOOL";
    case VarType::Variant: return "VT_VARIANT";
    case VarType::Unknown: return "VT_UNKNOWN";
    case VarType::I1: return "VT_I1";
    case VarType::UI1: return "VT_UI1";
    case VarType::UI2: return "VT_UI2";
    case VarType::UI4: return "VT_UI4";
    case VarType::I8: return "VT_I8";
    case VarType::UI8: return "VT_UI8";
    case VarType::Int: return "VT_INT";
    case VarType::UInt: return "VT_UINT";
    case VarType::Void: return "VT_VOID";
    case VarType::HResult: return "VT_HRESULT";
    case VarType::Ptr: return "VT_PTR";
    case VarType::SafeArray: return "VT_SAFEARRAY";
    case VarType::CArray: return "VT_CARRAY";
    case VarType::UserDefined: return "VT_USERDEFINED";
    case VarType::LpStr: return "VT_LPSTR";
    case VarType::LpWStr: return "VT_LPWSTR";
    case VarType::FileTime: return "VT_FILETIME";
    case VarType::Blob: return "VT_BLOB";
    case VarType::Stream: return "VT_STREAM";
    case VarType::Storage: return "VT_STORAGE";
    case VarType::StreamedObject: return "VT_STREAMED_OBJECT";
    case VarType::StoredObject: return "VT_STORED_OBJECT";
    case VarType::BlobObject: return "VT_BLOB_OBJECT";
    case VarType::ClipFormat: return "VT_CF";
    case VarType::ClassId: return "VT_CLSID";
  }
  // There is no default case, so a code outside the list, such as one that still carries another
  // flag bit, ends here.
  return nullptr;
}

// Ten-thousandths as a plain decimal without trailing zeros: 125000 -> "12.5".
std::string CurrencyText(std::int64_t tenThousandths) {
  const bool negative = tenThousandths < 0;
  // Negating as unsigned keeps the lowest 64-bit value defined, where negating it as signed would
  // overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                           : static_cast<std::uint64_t>(tenThousandths);
  // The sign is written apart from the digits because the whole part alone can lose it: -5000 has
  // whole part 0 and must still read "-0.5".
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    char digits[8];
    // Padding to four digits keeps the place value: 500 becomes "0500", then "05" once the zeros
    // go, giving ".05" and not ".5". As the fraction is not 0, a digit always remains.
    std::snprintf(digits, sizeof digits, "%04u", fraction);
    std::string part(digits);
    part.erase(part.find_last_not_of('0') + 1);
    text += "." + part;
  }
  return text;
}

}  // namespace

std::string VariantToText(const Variant& value) {
  char buffer[64];
  // With the array flag cleared, an array of I4 is looked up as I4 and reads "Array of VT_I4".
  const std::uint16_t base = value.Code() & ~vm::afx::kVarArrayFlag;
  if (value.IsArray()) {
    const char* name = TypeName(base);
    return name ? std::string("Array of ") + name : "Fish";
  }
  switch (value.BaseType()) {
    case VarType::Empty:
    // A string field holding the letters NULL gives this same text, so HasTypeEntry treats both as
    // no entry.
    case VarType::Null: return "NULL";
    case VarType::I2:
      std::snprintf(buffer, sizeof buffer, "%hd", static_cast<short>(value.Integer()));
      return buffer;
    case VarType::I4:
      std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value.Integer()));
      return buffer;
    case VarType::R4:
    case VarType::R8:
      // Six decimals and an exponent: 12.5 reads "1.250000e+01".
      std::snprintf(buffer, sizeof buffer, "%e", value.Real());
      return buffer;
    case VarType::Currency: return CurrencyText(value.Integer());
    case VarType::Date: {
      const vm::afx::VarDate& d = value.DateValue();
      // Month, day, two-digit year: 7 March 2005 reads "03 07 05". C++ remainders keep the sign,
      // so adding 100 and reducing again keeps a negative year within 0 to 99.
      std::snprintf(buffer, sizeof buffer, "%02d %02d %02d", d.month, d.day, ((d.year % 100) + 100) % 100);
      return buffer;
    }
    case VarType::String: return value.Bytes();
    case VarType::Bool: return value.Integer() != 0 ? "TRUE" : "FALSE";
    case VarType::UI1:
      // At least two upper-case hex digits: 10 reads "0x0A".
      std::snprintf(buffer, sizeof buffer, "0x%02hX", static_cast<unsigned short>(value.Integer()));
      return buffer;
    // These types give the name of the type and not the value: an I8 holding 5 reads "VT_I8".
    default: {
      const char* name = TypeName(base);
      return name ? name : "Fish";
    }
  }
}

}  // namespace trevik
