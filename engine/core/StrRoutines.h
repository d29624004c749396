// The engine's routines over NUL-terminated single-byte texts.
//
// Case-blind operations go through the character table's upper-case map, so they fold a-z and
// the Latin-1 letters 224 to 254 (but 247) and no other byte. The tables must be built
// (EngineGlobalsInit, DigitTableFill) before these are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vm {

// Copies source with its NUL; answers destination.
char* StrCopy(char* destination, const char* source);
// Copies at most size - 1 bytes and always a NUL (size at least 1); answers destination.
char* StrCopyN(char* destination, const char* source, size_t size);
size_t StrLen(const char* text);

// 0 when equal, else a[i] - b[i] at the first differing byte, both read as signed 8-bit values
// (so byte 233 sorts before "A").
int StrCmp(const char* a, const char* b);
// As StrCmp after mapping both bytes through the upper-case map.
int StrCmpI(const char* a, const char* b);
// As StrCmp and StrCmpI over at most n bytes.
int StrCmpN(const char* a, const char* b, size_t n);
int StrCmpNI(const char* a, const char* b, size_t n);

// An owned copy; never none (running out of memory throws).
std::unique_ptr<char[]> StrDup(const char* text);

// Maps text in place through the upper-case map (byte 1 becomes a blank); answers text.
char* StrUpper(char* text);
// Lowers A-Z in place, no other byte; answers text.
char* StrLower(char* text);
// The lower-case letter for A-Z, else c unchanged.
unsigned char CharLower(unsigned char c);

// The first position holding c, or none; searching for 0 answers none.
char* StrChr(char* text, int c);
const char* StrChr(const char* text, int c);

// Leading white space, an optional sign and decimal digits; 0 without digits. Out-of-range values
// clamp to the 32-bit range. (StrToLong is the same: the engine's long is 32 bits.)
int32_t StrToInt(const char* text);
int32_t StrToLong(const char* text);

// True when every byte is a hexadecimal digit; true for the empty text.
bool StrIsHex(const char* text);
// True when every byte is 0-9; true for the empty text.
bool StrIsNumber(const char* text);
// Skips white space, takes an optional + or -, then reads hexadecimal digits up to the first
// other byte; 0 without digits. The value wraps modulo 2^32, so "FFFFFFFF" is -1.
int32_t HexToInt(const char* text);

// The current folder into buffer; answers buffer, or none (buffer empty) when it does not fit.
char* GetCurrentDir(char* buffer, size_t size);
// The environment variable's value, or none when unset: the exact name first, else the first
// variable whose name equals it case-blind.
const char* GetEnvVar(const char* name);

}  // namespace vm
