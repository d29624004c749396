// The engine's routines over NUL-terminated single-byte texts.
#include "core/StrRoutines.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/CharTable.h"
#include "core/DigitTable.h"

namespace vm {

// Copies, compares, folds and parses texts byte by byte, and looks up the working folder and
// environment variables. StrCmp and StrCmpI pass SIZE_MAX as the length to StrCmpN and StrCmpNI,
// so those two loops alone decide how texts are ordered. StrUpper and the case-blind comparisons
// share the character table's map, while StrLower has its own rule for A-Z, so lowering does not
// undo every change that raising makes.
char* StrCopy(char* destination, const char* source) {
  std::memcpy(destination, source, std::strlen(source) + 1);
  return destination;
}

char* StrCopyN(char* destination, const char* source, size_t size) {
  size_t n = 0;
  // The last byte is kept for the NUL: with size 4, "abcdef" is stored as "abc".
  while (n + 1 < size && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = '\0';
  return destination;
}

size_t StrLen(const char* text) { return std::strlen(text); }

static int SignedDiff(unsigned char a, unsigned char b) {
  // Byte 233 reads as -23, so against "A" (65) the answer is -88.
  return static_cast<signed char>(a) - static_cast<signed char>(b);
}

int StrCmpN(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return SignedDiff(ca, cb);
    // Both texts end here. Without this stop the SIZE_MAX callers would read on past the NUL.
    if (!ca) break;
  }
  return 0;
}

int StrCmpNI(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = CharToUpper(a[i]), cb = CharToUpper(b[i]);
    if (ca != cb) return SignedDiff(ca, cb);
    if (!ca) break;  // only NUL maps to NUL
  }
  return 0;
}

int StrCmp(const char* a, const char* b) { return StrCmpN(a, b, SIZE_MAX); }
int StrCmpI(const char* a, const char* b) { return StrCmpNI(a, b, SIZE_MAX); }

std::unique_ptr<char[]> StrDup(const char* text) {
  size_t size = std::strlen(text) + 1;
  std::unique_ptr<char[]> copy(new char[size]);
  std::memcpy(copy.get(), text, size);
  return copy;
}

char* StrUpper(char* text) {
  for (char* p = text; *p; ++p) *p = static_cast<char>(CharToUpper(*p));
  return text;
}

unsigned char CharLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

char* StrLower(char* text) {
  for (char* p = text; *p; ++p) *p = static_cast<char>(CharLower(*p));
  return text;
}

// strchr would find the closing NUL when asked for 0, so that case is answered first.
const char* StrChr(const char* text, int c) { return c ? std::strchr(text, c) : nullptr; }
char* StrChr(char* text, int c) { return c ? std::strchr(text, c) : nullptr; }

int32_t StrToInt(const char* text) {
  // strtoll saturates at the 64-bit limits with ERANGE, so the clamp below covers every input.
  long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t StrToLong(const char* text) { return StrToInt(text); }

bool StrIsHex(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (!IsHexDigitChar(*p)) return false;
  }
  return true;
}

bool StrIsNumber(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

int32_t HexToInt(const char* text) {
  const char* p = text;
  while (DigitBits(*p) & kDigitSpace) ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  uint32_t value = 0;
  // Unsigned arithmetic makes the wrap well defined. A prefix is not skipped: "0x1F" stops at the
  // "x" and gives 0.
  for (; IsHexDigitChar(*p); ++p) value = value * 16u + HexDigitValue(*p);
  return static_cast<int32_t>(negative ? 0u - value : value);
}

char* GetCurrentDir(char* buffer, size_t size) {
  if (getcwd(buffer, size)) return buffer;
  // A failed getcwd may leave the buffer undefined, so it is emptied when it has room for a byte.
  if (size) buffer[0] = '\0';
  return nullptr;
}

const char* GetEnvVar(const char* name) {
  if (const char* value = std::getenv(name)) return value;
  // Templates written for Windows may rely on its case-blind variable names.
  // A name holding "=" would match a variable whose value starts with its rest.
  if (std::strchr(name, '=')) return nullptr;
  size_t length = std::strlen(name);
  for (char** entry = environ; entry && *entry; ++entry) {
    // The "=" must follow directly: "path" matches "PATH=" but not "PATHEXT=", whose byte 4 is
    // "E".
    if (StrCmpNI(*entry, name, length) == 0 && (*entry)[length] == '=') return *entry + length + 1;
  }
  return nullptr;
}

}  // namespace vm
