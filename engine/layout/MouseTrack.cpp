// Whole-extent track rectangles.
#include "layout/MouseTrack.h"

#include "layout/DisplayItem.h"
#include "layout/LayoutBox.h"

namespace vm {

// Sets a track's rectangle from (0, 0) to the full width and height, the extents that Holds then
// tests points against.
void MouseTrack::SetBoxRect(LayoutBox& box) {
  left = 0;
  top = 0;
  right = box.Width();
  bottom = box.Ascent() + box.Descent();
}

void MouseTrack::SetItemRect(DisplayItem& item) {
  left = 0;
  top = 0;
  right = item.Width();
  bottom = item.Ascent() + item.Descent();
}

}  // namespace vm
