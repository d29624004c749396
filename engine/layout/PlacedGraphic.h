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
  // Drawn stretched into the rectangle on its device; the display rectangle follows.
  virtual void DrawInRect(int x, int y, int width, int height) { (void)x, (void)y, (void)width, (void)height; }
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
  // The narrowest it may shrink to.
  virtual int32_t MinWidth() const { return 0; }
  // Narrower or lower keeping the aspect, never wider nor below the placement's limits.
  virtual void ShrinkToWidth(int width) { (void)width; }
  virtual void ShrinkToHeight(int height) { (void)height; }
  // Whether each normal draw outlines the hotspots.
  virtual void SetOutlinesShown(bool shown) { (void)shown; }
  // Where the last normal draw put it on its device.
  virtual int32_t DisplayX() const { return 0; }
  virtual int32_t DisplayY() const { return 0; }
  virtual int32_t DisplayWidth() const { return 0; }
  virtual int32_t DisplayHeight() const { return 0; }
  // The graphic's hotspot under a device point, or none.
  virtual Hotspot* HotspotAt(int x, int y) const { (void)x, (void)y; return nullptr; }
  // The selected hotspot shows inverted; selecting another takes the old inversion back.
  virtual void SelectHotspot(Hotspot* hotspot) { (void)hotspot; }
  virtual Hotspot* DeselectHotspot() { return nullptr; }
  virtual Hotspot* Selected() const { return nullptr; }
  // Inverts the hotspot's outline; a second time restores it.
  virtual void XorHotspotOutline(const Hotspot& hotspot) { (void)hotspot; }
};

}  // namespace vm
