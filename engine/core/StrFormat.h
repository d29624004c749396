// The engine's formatter: a fixed, reduced set of printf-like directives over argument words.
//
// Directives: "%%" writes "%"; "%c" the low byte of the argument; "%s" the argument's text
// (nothing for a null text). Otherwise an optional "0" (zero fill, else blank fill), one
// optional width digit 1-9, an optional "l" (ignored) and one of d (signed decimal), u
// (unsigned decimal), x, X (hexadecimal, lower or upper case), o (octal), b (binary). Integers
// format the argument's low 32 bits. The field is at least width bytes, sign included: blanks go
// before the sign, zeros after it; wider values are never cut. Anything else where a conversion
// is expected ("%5s", "%10d", "%-5d", a "%" at the end) makes the "%" an ordinary byte:
// it is written, copying resumes right after it and no argument is used.
//
// Arguments are pointer-sized words, as the host hands them to engine messages. A directive
// past the last word reads 0 (an empty text for "%s").
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vm {

// Formats into buffer, truncating to size - 1 bytes and always writing a NUL; answers the
// address of that NUL, so further calls can append. A size of 0 writes nothing and answers none.
char* StrFormatWords(char* buffer, size_t size, const char* format, std::span<const uintptr_t> args);
// Formats onto the end of out.
void StrFormatAppendWords(std::string& out, const char* format, std::span<const uintptr_t> args);

// Argument words for the type-safe forms: integers (sign-extended) and texts.
template <typename T>
  requires std::integral<T> || std::is_enum_v<T>
constexpr uintptr_t FormatWord(T value) {
  return static_cast<uintptr_t>(static_cast<intptr_t>(value));
}
inline uintptr_t FormatWord(const char* text) { return reinterpret_cast<uintptr_t>(text); }
inline uintptr_t FormatWord(const std::string& text) { return FormatWord(text.c_str()); }
inline uintptr_t FormatWord(std::nullptr_t) { return 0; }
// A view need not end in a NUL; pass a std::string or a pointer instead.
uintptr_t FormatWord(std::string_view) = delete;

// The bounded form: as StrFormatWords. There is deliberately no form that writes to a buffer
// without knowing its size.
template <typename... Args>
char* StrFormat(char* buffer, size_t size, const char* format, const Args&... args) {
  const std::array<uintptr_t, sizeof...(Args)> words{FormatWord(args)...};
  return StrFormatWords(buffer, size, format, words);
}

// Formats onto the end of out; answers out.
template <typename... Args>
std::string& StrFormatAppend(std::string& out, const char* format, const Args&... args) {
  const std::array<uintptr_t, sizeof...(Args)> words{FormatWord(args)...};
  StrFormatAppendWords(out, format, words);
  return out;
}

// The formatted text as a new string.
template <typename... Args>
std::string StrFormatted(const char* format, const Args&... args) {
  std::string out;
  StrFormatAppend(out, format, args...);
  return out;
}

}  // namespace vm
