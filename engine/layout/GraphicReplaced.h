// The notification a layout box gets when a graphic was loaded again: its argument is the
// address of the pair (old graphic, new graphic or none). A box that holds the old graphic moves
// its use to the new one and answers 1; every other box answers 0.
#pragma once

#include <cstdint>

namespace vm {

class DisplayNode;
class Graphic;

inline constexpr int kNotifyGraphicReplaced = 15;

struct GraphicReplacement {
  Graphic* oldGraphic = nullptr;
  Graphic* newGraphic = nullptr;
};

// A holder's side of the notification: when `held` is the old graphic, its use moves to the new
// one (none: nothing held) and the answer is 1; otherwise 0.
int MoveGraphicUse(Graphic*& held, int kind, intptr_t argument);

// Tells every box of the display; the number that held the old graphic.
int NotifyGraphicReplaced(DisplayNode& display, Graphic* oldGraphic, Graphic* newGraphic);

}  // namespace vm
