// A graphic placed on one output device: its current size and descent, where it was last drawn,
// and the drawing operations that the concrete kinds (PlacedDib, PlacedMetafile) fill. The
// device owns it as one of its renderers; it holds one use of its graphic.
#pragma once

#include <cstdint>

#include "graphics/HotspotOutline.h"
#include "layout/DeviceRenderer.h"
#include "layout/PlacedGraphic.h"

namespace vm {

class CachedGraphic;
class Hotspot;
class OutputDevice;
class SgmlDoc;

class PlacedImage : public PlacedGraphic, public DeviceRenderer {
 public:
  static constexpr int kScreenMinWidth = 8;
  // Flag bits.
  static constexpr uint8_t kOutlinesShown = 0x01;
  static constexpr uint8_t kPenA = 0x02;  // the animated outline's first dash is in pen A

  // Sizes from the graphic, minimum width 8, one use of the graphic, listed in its placements.
  PlacedImage(CachedGraphic& graphic, OutputDevice& device);
  // Gives the graphic's use back and leaves its placements.
  ~PlacedImage() override;

  // What boxes and views ask of a placement.
  int32_t Height() override { return height_; }
  int32_t Descent() override { return descent_; }
  int32_t Width() override { return width_; }
  // Through the device (which may print instead); a normal draw records the display rectangle.
  void Draw(int x, int y, bool highlighted) override;
  // Taken off its device and deleted.
  void Release() override;
  bool HasDisplayRect() override { return dispW_ != 0 && dispH_ != 0; }
  void ClearDisplayRect() override { dispW_ = dispH_ = 0; }
  void DrawAtPlace() override { DrawAt(dispX_, dispY_); }
  void Hide() override;
  ExtId* Entity() override;
  vm::Graphic* Source() override;
  // With a hotspot, the engine's outline timer starts.
  void SetFlashHotspot(Hotspot* hotspot) override;

  // The device's calls, turned into the placement's own operations.
  void Draw(OutputDevice& device, int x, int y, int flag) override { Paint(device, x, y, flag != 0); }
  void Call(OutputDevice& device, int a, int b) override { PlaceAt(device, a, b); }
  void DrawPart(OutputDevice& device, int x, int y, int width, int height) override {
    PaintScaled(device, x, y, width, height);
  }
  gdi::HBITMAP AcquireBitmap(gdi::HDC dc, int* width, int* height) override;
  void ReleaseBitmap(gdi::HBITMAP bitmap) override { ReleaseDeviceBitmap(bitmap); }

  // The operations of each kind of placement; the base does nothing and has nothing.
  // Width or height given, the other following the natural aspect; back to the natural size.
  virtual void SetWidth(int width);
  virtual void SetHeight(int height);
  virtual void ResetSize();
  virtual void Paint(OutputDevice& device, int x, int y, bool highlighted) { (void)device, (void)x, (void)y, (void)highlighted; }
  virtual void PlaceAt(OutputDevice& device, int x, int y) { (void)device, (void)x, (void)y; }
  virtual void PaintScaled(OutputDevice& device, int x, int y, int width, int height) {
    (void)device, (void)x, (void)y, (void)width, (void)height;
  }
  virtual void OnHide() {}
  void PrintAt(OutputDevice& device, int x, int y) override { (void)device, (void)x, (void)y; }
  void PaletteChanged(gdi::HPALETTE palette) override { (void)palette; }
  gdi::HPALETTE Palette() override { return 0; }
  virtual gdi::HBITMAP DeviceBitmap(gdi::HDC dc, gdi::HPALETTE palette) { (void)dc, (void)palette; return 0; }
  virtual void ReleaseDeviceBitmap(gdi::HBITMAP bitmap) { (void)bitmap; }

  // Through the device: told its final place, or drawn stretched into a rectangle; each
  // records the display rectangle.
  void DrawAt(int x, int y);
  void DrawInRect(int x, int y, int width, int height) override;
  void SetDisplayRect(int x, int y, int width, int height);
  // Narrower or lower keeping the aspect, never wider: at least 16 pixels and 4 percent of the
  // current size; the descent follows.
  void ShrinkToWidth(int width) override;
  void ShrinkToHeight(int height) override;
  // Every size converted from screen pixels to the device's resolution (print placements).
  void ConvertToDevice(int dpiX, int dpiY, int screenDpiX, int screenDpiY);

  // The graphic's hotspot under a device point (the front of the list first), or none; none
  // while the placement has no display rectangle.
  Hotspot* HotspotAt(int x, int y) const override;
  // With a document, only hotspots of that document or of none count here.
  void SetDocFilter(SgmlDoc* document) { docFilter_ = document; }
  bool Counts(const Hotspot& hotspot) const;
  Hotspot* Selected() const override { return selected_; }
  void SetSelected(Hotspot* hotspot) { selected_ = hotspot; }
  Hotspot* Flashing() const { return flashing_; }
  // A hotspot is going: the placement stops referring to it.
  void ForgetHotspot(const Hotspot* hotspot);
  // Whether each normal draw outlines the hotspots.
  void SetOutlinesShown(bool shown) override;
  // Each counting hotspot's dotted outline in its line colour (red without one), then the
  // selected one inverted; on the device's DC, nothing without one.
  void DrawHotspotOutlines();
  // Inverts the hotspot's outline and area with a dotted pen; a second time restores them.
  void XorHotspotOutline(const Hotspot& hotspot) override;
  // The previous selection's inversion is taken back and the new one inverted.
  void SelectHotspot(Hotspot* hotspot) override;
  // The selection, its inversion taken back, or none.
  Hotspot* DeselectHotspot() override;
  // One step of the flashing hotspot's marching dashes; false when there is nothing to draw.
  bool AnimateOutline();
  DashState Dash() const { return {dashPhase_, (flags_ & kPenA) != 0}; }

  int32_t MinWidth() const override { return minWidth_; }
  void SetSizes(int width, int height, int descent, int minWidth);
  CachedGraphic& Picture() const { return graphic_; }
  OutputDevice& Device() const { return device_; }
  int32_t DisplayX() const override { return dispX_; }
  int32_t DisplayY() const override { return dispY_; }
  int32_t DisplayWidth() const override { return dispW_; }
  int32_t DisplayHeight() const override { return dispH_; }
  uint8_t Flags() const { return flags_; }

 private:
  void RescaleDescent();

  CachedGraphic& graphic_;
  OutputDevice& device_;
  int16_t width_;
  int16_t minWidth_ = kScreenMinWidth;
  int16_t height_;
  int16_t descent_;
  int16_t dispW_ = 0;
  int16_t dispH_ = 0;
  int16_t dispX_ = 0;
  int16_t dispY_ = 0;
  uint8_t flags_ = 0;
  SgmlDoc* docFilter_ = nullptr;
  Hotspot* selected_ = nullptr;
  Hotspot* flashing_ = nullptr;
  float dashPhase_ = 0;
};

}  // namespace vm
