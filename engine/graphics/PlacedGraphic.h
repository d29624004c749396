// The renderer of a graphic on one output device. The engine context only hands placements from
// a graphic to the view that shows them; the graphics code completes the class.
#pragma once

#include <cstdint>

namespace vm {

class Graphic;

class PlacedGraphic {
 public:
  virtual ~PlacedGraphic() = default;

  // Extent on its device: height, the part below the baseline, width. The base has none.
  virtual int32_t Height() { return 0; }
  virtual int32_t Descent() { return 0; }
  virtual int32_t Width() { return 0; }
  // Draws with the top left at (x, y) on the current device, pressed when highlighted.
  virtual void Draw(int x, int y, bool highlighted) { (void)x, (void)y, (void)highlighted; }
  // Given up by its last user. The base owner keeps it.
  virtual void Release() {}
  // The graphic placed; none for the base.
  virtual vm::Graphic* Source() { return nullptr; }
  // Stops showing until drawn again (a view keeps it aside).
  virtual void Hide() {}
};

}  // namespace vm
