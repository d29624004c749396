// Window message numbers, key-state flags and the packing of message parameters, our own values.
// The screen back end turns its input into these; the engine reads them.
#pragma once

#include <cstdint>

namespace vm::wnd {

inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmPaletteChanged = 0x0311;

// Key-state flags in the word parameter of mouse messages.
inline constexpr uintptr_t kMkShift = 0x0004;
inline constexpr uintptr_t kMkControl = 0x0008;

// The wheel message the engine's views accept from older wheel drivers. With no such driver on
// this platform it is a fixed number instead of a registered one.
inline constexpr unsigned kWmWheelRoll = 0xC0F0;

// A point in the long parameter: x in the low 16 bits, y in the next 16, both signed, so a point
// left of or above the window reads as negative.
inline constexpr intptr_t MakePointParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}
inline constexpr int PointParamX(intptr_t longParam) {
  return static_cast<int16_t>(static_cast<uint16_t>(longParam & 0xFFFF));
}
inline constexpr int PointParamY(intptr_t longParam) {
  return static_cast<int16_t>(static_cast<uint16_t>((longParam >> 16) & 0xFFFF));
}

}  // namespace vm::wnd
