// Pictures decoded and drawn by the outside raster-imaging library (TIFF, JPEG, PNG, GIF, PNM,
// CALS, and BMP while the library is there), held as the library's image handles, and their
// placements. Files of several pages animate: one step every 50 ms tick of the engine's raster
// timer, a page each `period` milliseconds (the entity's SPEED, default 500).
#pragma once

#include <cstdint>

#include "graphics/CachedGraphic.h"
#include "graphics/PlacedImage.h"

namespace vm {

class RasterLibrary;

class RasterGraphic : public CachedGraphic {
 public:
  static constexpr int32_t kDefaultPeriod = 500;
  static constexpr int32_t kTickMs = 50;

  // Takes the images (a negative mask is none). SPEED "0" stops the animation; another value sets
  // the period when it is a positive decimal number. ISBTN halves the height, ISMASK the width.
  RasterGraphic(RasterLibrary& library, int32_t image, int32_t maskImage, ExtId* entity, int32_t width,
                int32_t height, int32_t pages);
  ~RasterGraphic() override;

  PlacedImage* CreatePlacement(OutputDevice& device) override;
  // Sizes converted to the device's resolution.
  PlacedImage* CreatePrintPlacement(OutputDevice& device) override;
  int Kind() const override { return kRasterKind; }

  // One 50 ms step: false when not animating (at most one page, no placement, the countdown ran
  // out and the next page could not be read, or no placement was redrawn).
  bool Step();
  // Shows the page (from 0) of the entity's file in place of the current one; false when it
  // cannot be read (the current page stays).
  bool ShowPage(int32_t page);

  RasterLibrary& Library() const { return library_; }
  int32_t Image() const { return image_; }
  int32_t MaskImage() const { return maskImage_; }
  int32_t FrameCount() const { return frameCount_; }
  int32_t CurrentFrame() const { return currentFrame_; }
  int32_t Period() const { return period_; }
  int32_t Countdown() const { return countdown_; }
  bool IsButton() const { return isButton_; }
  bool IsMask() const { return isMask_; }
  gdi::HPALETTE Palette() const { return palette_; }

 private:
  RasterLibrary& library_;
  int32_t image_;
  int32_t maskImage_;
  int32_t frameCount_;
  int32_t currentFrame_ = 0;
  int32_t period_ = kDefaultPeriod;
  int32_t countdown_ = kDefaultPeriod;
  bool isButton_ = false;
  bool isMask_ = false;
  gdi::HPALETTE palette_ = 0;
};

class PlacedRaster : public PlacedImage {
 public:
  // How the placement was last drawn, for the animation.
  enum Mode : uint8_t { kNotDrawn = 0, kPainted = 1, kPaintedScaled = 2 };

  PlacedRaster(RasterGraphic& graphic, OutputDevice& device);
  ~PlacedRaster() override;

  void SetWidth(int width) override;
  void SetHeight(int height) override;
  // Only the visible part is drawn: through the mask (the picture's right half past a one-pixel
  // gap with ISMASK, or the mask image), a button's lower half when highlighted, inverted when
  // highlighted and no button. An animated picture starts the raster timer.
  void Paint(OutputDevice& device, int x, int y, bool highlighted) override;
  // Stretched into the rectangle, no mask, no highlight.
  void PaintScaled(OutputDevice& device, int x, int y, int width, int height) override;
  // Decoded afresh from the entity's file and printed at the current size inside the drawable
  // area; no mask, no button state.
  void PrintAt(OutputDevice& device, int x, int y) override;
  void PaletteChanged(gdi::HPALETTE palette) override;
  gdi::HPALETTE Palette() override { return raster_.Palette(); }
  gdi::HBITMAP DeviceBitmap(gdi::HDC dc, gdi::HPALETTE palette) override;

  // Draws again where it was last shown, the way it was last drawn; false when it is not shown.
  bool Redraw();
  Mode DrawMode() const { return mode_; }

 private:
  void DropDeviceBitmap();

  RasterGraphic& raster_;
  gdi::HBITMAP deviceBitmap_ = 0;
  gdi::HPALETTE palette_;
  Mode mode_ = kNotDrawn;
  bool highlighted_ = false;
};

// The loader of "BMP" and "RGR" pictures: through the library when it binds, else BMP files by
// the built-in reader (other formats: none). A mask that cannot be decoded gives no mask.
CachedGraphic* LoadRasterGraphic(RasterLibrary& library, ExtId* entity, ExtId* mask, const char* format);

}  // namespace vm
