// The engine-wide state of a mouse drag (one runs at a time): the view pressed in, the stage,
// the item under the press, the selection drag's positions, and the record of an item that
// tracks the press itself. Lines read it while painting; the views' input drives it.
#pragma once

#include <cstdint>

#include "layout/MouseTrack.h"

namespace vm {

class DisplayItem;
class LayoutView;

struct DragState {
  enum Stage : int { kNone = 0, kPressed = 1, kDragging = 2 };

  LayoutView* view = nullptr;
  int stage = kNone;
  // Text positions of the selection drag; -1 when there is none.
  int32_t anchor = -1;
  int32_t current = -1;
  int32_t painted = -1;
  bool extended = false;
  // The tracking record of an item that tracks the press; used only while hasTrack is set.
  bool hasTrack = false;
  MouseTrack track;
  // Set when a line painted the drag item somewhere new.
  bool redraw = false;

  // The item under the press: the item-under-mouse, which an item clears when it dies.
  static DisplayItem* Item();
  static void SetItem(DisplayItem* item);
  // The drag state ended: no view, stage or track; the item is cleared too.
  void Reset();
};

DragState& TheDragState();

}  // namespace vm
