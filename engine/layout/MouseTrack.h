// The one mouse-capture record shared by views and items: where the item that took the press was
// drawn, its rectangle relative to that point, and the pointer's previous and current points
// (relative to the item too).
#pragma once

#include <cstdint>

namespace vm {

class DisplayItem;
class LayoutBox;

struct MouseTrack {
  // The item's drawing point: x and the line's baseline.
  int x = 0;
  int y = 0;
  // The item rectangle relative to the drawing point's top (baseline less the ascent).
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  uint8_t textHit = 0;
  int prevX = 0;
  int prevY = 0;
  int curX = 0;
  int curY = 0;
  // Owned by the item that took the press.
  int32_t state = 0;

  // A point is inside as a rectangle holds it on the screen: left and top included, right and
  // bottom not.
  bool Holds(int px, int py) const { return px >= left && px < right && py >= top && py < bottom; }
  bool IsCurInside() const { return Holds(curX, curY); }
  bool IsPrevInside() const { return Holds(prevX, prevY); }
  // The whole box or item: (0, 0) to its width and its ascent plus descent.
  void SetBoxRect(LayoutBox& box);
  void SetItemRect(DisplayItem& item);
};

}  // namespace vm
