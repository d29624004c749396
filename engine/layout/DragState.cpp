// The one drag state.
#include "layout/DragState.h"

#include "layout/DisplayItem.h"

namespace vm {

DisplayItem* DragState::Item() { return ItemUnderMouse(); }
void DragState::SetItem(DisplayItem* item) { SetItemUnderMouse(item); }

void DragState::Reset() {
  *this = DragState();
  // The item is not a member: it lives in the item-under-mouse, so the assignment above leaves it
  // set.
  SetItem(nullptr);
}

DragState& TheDragState() {
  static DragState state;
  return state;
}

}  // namespace vm
