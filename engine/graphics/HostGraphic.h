// Pictures a host's notation handler draws: the graphic holds the host's object, each placement
// the host's placement object; every operation is a call of the handler's procedure for it
// (skipped when the host left that word null).
#pragma once

#include <memory>

#include "api/Vellumat.h"
#include "graphics/CachedGraphic.h"
#include "graphics/PlacedImage.h"

namespace vm {

class HostPlacementLife;
class NotationHandler;

class HostGraphic : public CachedGraphic {
 public:
  // Natural size and descent from the creating call's (clamped) size record; one use of the
  // handler.
  HostGraphic(NotationHandler& handler, VmWord object, const VmHostSize& size);
  // The handler's destroy procedure on the object, then the handler's use goes.
  ~HostGraphic() override;

  // The handler's placement procedures (in text, on a screen, for print with sizes converted to
  // the printer): a placement for the placement object answered, none for 0 or a null word.
  PlacedImage* CreatePlacementInText(OutputDevice& device, const CharFormat* format) override;
  PlacedImage* CreatePlacement(OutputDevice& device) override;
  PlacedImage* CreatePrintPlacement(OutputDevice& device) override;

  NotationHandler& Handler() const { return handler_; }
  VmWord Object() const { return object_; }

 private:
  PlacedImage* Place(int word, OutputDevice& device, VmWord deviceWord, bool converted);

  NotationHandler& handler_;
  VmWord object_;
};

class PlacedHostGraphic : public PlacedImage {
 public:
  // Sizes from the placement call's (clamped) record, which are also the natural ones; one use
  // of the handler.
  PlacedHostGraphic(HostGraphic& graphic, OutputDevice& device, VmWord placementObject, const VmHostSize& size);
  // The handler's unplace procedure on the placement object (after any call still running),
  // then the handler's use goes.
  ~PlacedHostGraphic() override;

  // As any placement's, but a host that deleted the placement while painting finds it untouched.
  void Draw(int x, int y, bool highlighted) override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  void ResetSize() override;
  // Nothing when the rectangle lies wholly outside the device.
  void Paint(OutputDevice& device, int x, int y, bool highlighted) override;
  void PlaceAt(OutputDevice& device, int x, int y) override;
  void PaintScaled(OutputDevice& device, int x, int y, int width, int height) override;
  void PrintAt(OutputDevice& device, int x, int y) override;
  void OnHide() override;
  void PaletteChanged(gdi::HPALETTE palette) override;
  gdi::HPALETTE Palette() override;
  gdi::HBITMAP DeviceBitmap(gdi::HDC dc, gdi::HPALETTE palette) override;
  void ReleaseDeviceBitmap(gdi::HBITMAP bitmap) override;

  VmWord PlacementObject() const { return placementObject_; }
  int32_t NaturalWidth() const { return naturalWidth_; }
  int32_t NaturalHeight() const { return naturalHeight_; }

 private:
  HostGraphic& Host() const;
  VmHostDevice DeviceRecord(OutputDevice& device, bool window, bool dc) const;
  VmHostRect Rect(int x, int y) { return {x, y, Width(), Height()}; }
  // Width and height answered by the host (clamped); the descent stays within the height.
  void TakeSize(int32_t width, int32_t height);

  std::shared_ptr<HostPlacementLife> life_;
  VmWord placementObject_;
  int32_t naturalWidth_;
  int32_t naturalHeight_;
};

// The window handle of a window device, else 0.
VmWord DeviceWindow(OutputDevice& device);

}  // namespace vm
