// The Shift-JIS byte classes: what a byte can be in a double-byte character and how it bears on
// line breaking. One 256-entry table of class bits, built once.
#pragma once

#include <cstdint>

namespace vm {

enum DbcsClass : uint8_t {
  kDbcsLead = 0x01,              // first byte of a double-byte character
  kDbcsTrail = 0x02,             // a valid second byte
  kDbcsNoBreakAfter = 0x04,      // single-byte character a line must not end with
  kDbcsNoBreakAfter81 = 0x08,    // trail after 0x81: a character a line must not end with
  kDbcsNoLineStart = 0x10,       // single-byte character a line must not begin with
  kDbcsNoLineStart81 = 0x20,     // trail after 0x81: a character a line must not begin with
  kDbcsNoLineStart82 = 0x40,     // trail after 0x82: likewise (small kana)
  kDbcsNoLineStart83 = 0x80,     // trail after 0x83: likewise (small katakana)
};

// The table: class bits per byte value.
const uint8_t* DbcsByteClasses();

inline uint8_t DbcsByteClass(uint8_t byte) { return DbcsByteClasses()[byte]; }
inline bool IsDbcsLead(uint8_t byte) { return DbcsByteClass(byte) & kDbcsLead; }
inline bool IsDbcsTrail(uint8_t byte) { return DbcsByteClass(byte) & kDbcsTrail; }

// The character lead + trail must not begin a line (closing marks, small kana, stops).
bool DbcsNoLineStart(uint8_t lead, uint8_t trail);
// The character lead + trail must not end a line (opening marks).
bool DbcsNoBreakAfter(uint8_t lead, uint8_t trail);

}  // namespace vm
