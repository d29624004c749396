// Window message numbers of our own message set.
#pragma once

namespace vm::wnd {

// The wheel message the engine's views accept from older wheel drivers. With no such driver on
// this platform it is a fixed number instead of a registered one.
inline constexpr unsigned kWmWheelRoll = 0xC0F0;

}  // namespace vm::wnd
