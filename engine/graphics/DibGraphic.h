// Pictures held as device-independent bitmaps (BMP, XBM, XPM), with an optional mask, the
// two-state button and side-by-side mask conventions, and their palette; and their placements.
#pragma once

#include <memory>

#include "graphics/CachedGraphic.h"
#include "graphics/DibBlock.h"
#include "graphics/PlacedImage.h"

namespace vm {

class DibGraphic : public CachedGraphic {
 public:
  // The natural size is the picture's, halved in width when the entity's data attribute ISMASK
  // is "ISMASK" (the mask stands in the right half) and in height when ISBTN is "ISBTN" (the
  // normal state above the pressed one). A mask inside the picture's block is used when
  // `mask` is none and the block has one.
  DibGraphic(std::unique_ptr<DibBlock> dib, std::unique_ptr<DibBlock> mask, ExtId* entity);
  ~DibGraphic() override;

  PlacedImage* CreatePlacement(OutputDevice& device) override;
  PlacedImage* CreatePrintPlacement(OutputDevice& device) override;

  const DibBlock& Dib() const { return *dib_; }
  const DibBlock* SeparateMask() const { return mask_.get(); }
  bool IsButton() const { return isButton_; }
  bool IsMask() const { return isMask_; }
  gdi::HPALETTE Palette() const { return palette_; }

 private:
  std::unique_ptr<DibBlock> dib_;
  std::unique_ptr<DibBlock> mask_;
  gdi::HPALETTE palette_ = 0;
  bool isButton_ = false;
  bool isMask_ = false;
};

class PlacedDib : public PlacedImage {
 public:
  PlacedDib(DibGraphic& graphic, OutputDevice& device) : PlacedImage(graphic, device), dib_(graphic) {}
  ~PlacedDib() override;

  // Only the part inside the device is drawn: through the mask when there is one, the upper
  // or (highlighted) lower half of a button, inverted when highlighted and no button.
  void Paint(OutputDevice& device, int x, int y, bool highlighted) override;
  // Stretched into the rectangle, no mask and no button state.
  void PaintScaled(OutputDevice& device, int x, int y, int width, int height) override;
  // At the current size, inside the page's drawable area.
  void PrintAt(OutputDevice& device, int x, int y) override;
  void PaletteChanged(gdi::HPALETTE palette) override;
  gdi::HPALETTE Palette() override { return dib_.Palette(); }
  gdi::HBITMAP DeviceBitmap(gdi::HDC dc, gdi::HPALETTE palette) override;

 private:
  // Draws the picture stretched into (x, y, width, height), only its part inside the clip; with
  // the mask, the button state and the inversion when `masked`.
  void Stretch(gdi::HDC dc, int x, int y, int width, int height, int clipLeft, int clipTop,
               int clipRight, int clipBottom, bool masked, bool highlighted);

  DibGraphic& dib_;
  gdi::HBITMAP deviceBitmap_ = 0;
};

}  // namespace vm
