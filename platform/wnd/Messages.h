// Window message numbers, key-state flags, scroll codes, virtual keys and the packing of message
// parameters, our own values. The back ends turn their input into these; the engine reads them.
#pragma once

#include <cstdint>

namespace vm::wnd {

// Window life, painting and size.
inline constexpr unsigned kWmCreate = 0x0001;
inline constexpr unsigned kWmDestroy = 0x0002;
inline constexpr unsigned kWmSize = 0x0005;  // long parameter: width | height << 16
inline constexpr unsigned kWmSetFocus = 0x0007;
inline constexpr unsigned kWmKillFocus = 0x0008;
inline constexpr unsigned kWmPaint = 0x000F;
inline constexpr unsigned kWmClose = 0x0010;
inline constexpr unsigned kWmEraseBkgnd = 0x0014;  // word parameter: the DC to erase
// Input.
inline constexpr unsigned kWmKeyDown = 0x0100;  // word parameter: the virtual key; long parameter: 1
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr unsigned kWmCommand = 0x0111;  // word parameter: the command id in the low word
inline constexpr unsigned kWmTimer = 0x0113;    // word parameter: the timer's id
inline constexpr unsigned kWmHScroll = 0x0114;  // word parameter: code | position << 16
inline constexpr unsigned kWmVScroll = 0x0115;
inline constexpr unsigned kWmMouseMove = 0x0200;  // word: key state; long: the client point
inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmLButtonUp = 0x0202;
inline constexpr unsigned kWmLButtonDblClk = 0x0203;
inline constexpr unsigned kWmRButtonDown = 0x0204;
inline constexpr unsigned kWmRButtonUp = 0x0205;
inline constexpr unsigned kWmRButtonDblClk = 0x0206;
inline constexpr unsigned kWmMButtonDown = 0x0207;
inline constexpr unsigned kWmMButtonUp = 0x0208;
inline constexpr unsigned kWmMButtonDblClk = 0x0209;
// Word parameter: the delta (120 a notch, up positive) in the high 16 bits, the key state in the
// low 16; long parameter: the screen point.
inline constexpr unsigned kWmMouseWheel = 0x020A;
inline constexpr unsigned kWmPaletteChanged = 0x0311;

// Key-state flags in the word parameter of mouse messages.
inline constexpr uintptr_t kMkLButton = 0x0001;
inline constexpr uintptr_t kMkRButton = 0x0002;
inline constexpr uintptr_t kMkShift = 0x0004;
inline constexpr uintptr_t kMkControl = 0x0008;
inline constexpr uintptr_t kMkMButton = 0x0010;

// The wheel message the engine's views accept from older wheel drivers. With no such driver on
// this platform it is a fixed number instead of a registered one.
inline constexpr unsigned kWmWheelRoll = 0xC0F0;

// The two bars of a window, and the codes of scroll messages.
inline constexpr int kSbHorz = 0;
inline constexpr int kSbVert = 1;
inline constexpr unsigned kSbLineUp = 0;
inline constexpr unsigned kSbLineDown = 1;
inline constexpr unsigned kSbPageUp = 2;
inline constexpr unsigned kSbPageDown = 3;
inline constexpr unsigned kSbThumbPosition = 4;
inline constexpr unsigned kSbThumbTrack = 5;
inline constexpr unsigned kSbTop = 6;
inline constexpr unsigned kSbBottom = 7;
inline constexpr unsigned kSbEndScroll = 8;

// Virtual keys. Letters and digits are their upper-case ASCII codes.
inline constexpr unsigned kVkBack = 0x08;
inline constexpr unsigned kVkTab = 0x09;
inline constexpr unsigned kVkReturn = 0x0D;
inline constexpr unsigned kVkShift = 0x10;
inline constexpr unsigned kVkControl = 0x11;
inline constexpr unsigned kVkMenu = 0x12;  // Alt
inline constexpr unsigned kVkEscape = 0x1B;
inline constexpr unsigned kVkSpace = 0x20;
inline constexpr unsigned kVkPrior = 0x21;
inline constexpr unsigned kVkNext = 0x22;
inline constexpr unsigned kVkEnd = 0x23;
inline constexpr unsigned kVkHome = 0x24;
inline constexpr unsigned kVkLeft = 0x25;
inline constexpr unsigned kVkUp = 0x26;
inline constexpr unsigned kVkRight = 0x27;
inline constexpr unsigned kVkDown = 0x28;
inline constexpr unsigned kVkInsert = 0x2D;
inline constexpr unsigned kVkDelete = 0x2E;
inline constexpr unsigned kVkF1 = 0x70;  // F1 to F12 run on
inline constexpr unsigned kVkF5 = kVkF1 + 4;
inline constexpr unsigned kVkF12 = kVkF1 + 11;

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

// A size in the long parameter of WM_SIZE: width low, height high, both unsigned.
inline constexpr intptr_t MakeSizeParam(int width, int height) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16) |
                               static_cast<uint16_t>(width));
}

// Two unsigned 16-bit halves in a word parameter: scroll code and position, key state and delta.
inline constexpr uintptr_t MakeWordParam(unsigned low, unsigned high) {
  return (static_cast<uintptr_t>(high & 0xFFFF) << 16) | (low & 0xFFFF);
}
inline constexpr unsigned LowWord(uintptr_t word) { return static_cast<unsigned>(word & 0xFFFF); }
inline constexpr unsigned HighWord(uintptr_t word) { return static_cast<unsigned>((word >> 16) & 0xFFFF); }

}  // namespace vm::wnd
