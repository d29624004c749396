// The renderer of a graphic on one output device. Boxes and items size and draw it directly, the
// views place, hide and highlight it; the graphics code completes the class.
#pragma once

#include <cstdint>

namespace vm {

class ExtId;
class Hotspot;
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

  // The display rectangle is where the last normal draw put the graphic on its device; a view
  // clears it before painting, so that afterwards it tells the placements painted this time.
  virtual bool HasDisplayRect() { return false; }
  virtual void ClearDisplayRect() {}
  // Draws again at the recorded place (the window-level part of a placement, such as an
  // embedded player, follows the line that drew it).
  virtual void DrawAtPlace() {}
  // Takes the placement off its device's window until it is drawn again.
  virtual void Hide() {}
  // Animates the hotspot's outline; none stops it. The hotspot stays its owner's.
  virtual void SetFlashHotspot(Hotspot* hotspot) { (void)hotspot; }
  // The external entity the graphic was read from, or none.
  virtual ExtId* Entity() { return nullptr; }
  // The graphic placed; none for the base.
  virtual vm::Graphic* Source() { return nullptr; }
};

}  // namespace vm
