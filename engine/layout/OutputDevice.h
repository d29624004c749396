// The abstract drawing target that layout measures and paints on: extent, resolution, the
// current font, colour and text shadow, and the three standard colours. The screen and print
// devices implement it above layout; RecordingDevice records what a test paints.
//
// Colours are the context's colour entries (LayoutHost::ResolveColor); fonts are font-cache
// entries, each CreateFont answer carrying one use for the caller.
#pragma once

#include <cstdint>

#include "layout/DeviceRenderer.h"

namespace vm {

class CharFormat;
class ColorEntry;
class FontEntry;

class OutputDevice {
 public:
  // The standard colours of StdColor.
  enum StdColorIndex : int { kWhite = 0, kLightGray = 1, kBlack = 2 };

  OutputDevice() = default;
  OutputDevice(const OutputDevice&) = delete;
  OutputDevice& operator=(const OutputDevice&) = delete;
  virtual ~OutputDevice();

  // What every device answers for itself.
  // Makes the font or colour the one text and lines are drawn in (SelectFont, SelectColor).
  virtual void ApplyFont(FontEntry* font) = 0;
  virtual void ApplyColor(ColorEntry* color) = 0;
  // Start and end of the outermost drawing level: each starts with ResetDrawingState and ends
  // with TakePendingExtent.
  virtual void BeginPaint() = 0;
  virtual void EndPaint() = 0;
  // A font of the face ("*": the device's default face), size in hundredths of a point, with
  // one use for the caller.
  virtual FontEntry* CreateFont(const char* face, uint16_t size, int italic, int bold) = 0;
  // The width of the text in the font as drawn on this device (MeasureText below); a full int,
  // code that keeps a width in 16 bits clamps it there.
  virtual int TextWidth(FontEntry* font, const char* text, int length) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  // Hollow, right and bottom included.
  virtual void DrawRect(int left, int top, int right, int bottom) = 0;
  // Twice restores what was there.
  virtual void InvertRect(int left, int top, int right, int bottom) = 0;
  virtual void DrawNotRect(int left, int top, int right, int bottom) = 0;
  // Corners in any order; nothing when they coincide.
  virtual void DrawFocusRect(int x1, int y1, int x2, int y2) = 0;
  virtual void FillRect(int left, int top, int right, int bottom, ColorEntry* color) = 0;
  virtual void EraseRect(int left, int top, int right, int bottom) = 0;
  virtual void DrawText(int x, int baseline, const char* text, int length) = 0;
  // Built-in icon 0..12 with its top-left corner at (x, y): through its mask, or without it (the
  // pressed look).
  virtual void DrawIcon(int icon, int x, int y, int masked) = 0;
  // Covers the extent with copies of the renderer's bitmap.
  virtual void TileImage(DeviceRenderer* renderer) = 0;
  virtual void PushClip(int left, int top, int right, int bottom) = 0;
  virtual void PopClip() = 0;

  // What is the same on every device unless a device says otherwise.
  // The context's entry of the name; none without a context.
  virtual ColorEntry* CreateColor(const char* name);
  virtual FontEntry* DefaultFont(int italic, int bold) { return CreateFont("courier", 1000, italic, bold); }
  // A change bar beside the lines from top to bottom, in the text colour.
  virtual void DrawChangeBar(int top, int bottom);
  // The renderer draws itself (a printer prints it instead).
  virtual void DrawRenderer(DeviceRenderer* renderer, int x, int y, int flag) { renderer->Draw(*this, x, y, flag); }
  virtual void RendererCall(DeviceRenderer* renderer, int a, int b) { renderer->Call(*this, a, b); }
  virtual void DrawRendererPart(DeviceRenderer* renderer, int x, int y, int width, int height) {
    renderer->DrawPart(*this, x, y, width, height);
  }
  // The corner of the drawable area: 0 but on a page with margins.
  virtual int OriginX() { return 0; }
  virtual int OriginY() { return 0; }
  // Drawing shrunk about a point: until the matching PopScale, what is drawn at (x, y) lands at
  // (originX + (x - originX) * num / den, ...), text and rules alike. False (and nothing to pop)
  // on a device that cannot; only paper asks.
  virtual bool PushScale(int originX, int originY, int num, int den) {
    (void)originX, (void)originY, (void)num, (void)den;
    return false;
  }
  virtual void PopScale() {}
  // Page number, date and the other running fields: only a paged device draws them.
  virtual int DrawPageField(int code, const char* text) { (void)code, (void)text; return 0; }

  // Drawing levels nest; the outermost opens and closes the paint.
  void BeginDraw();
  void EndDraw();
  int DrawDepth() const { return drawDepth_; }

  ColorEntry* StdColor(int index);
  ColorEntry* PaperColor() { return StdColor(dark_ ? kBlack : kWhite); }
  ColorEntry* TextColor() { return StdColor(dark_ ? kWhite : kBlack); }
  // Make the font or colour current; the device hears of it only when it changes.
  void SelectFont(FontEntry* font);
  void SelectColor(ColorEntry* color);
  // The format's font, and its text shadow with the shadow colour (none without a shadow).
  void ApplyCharFormat(CharFormat& format);

  // Points to device units, and screen pixels to device pixels (truncated).
  int PointsToX(int points) const { return points * dpiX_ / 72; }
  int PointsToY(int points) const { return points * dpiY_ / 72; }
  int ScreenToX(int length) const;
  int ScreenToY(int length) const;

  FontEntry* CurrentFont() const { return font_; }
  ColorEntry* CurrentColor() const { return color_; }
  ColorEntry* CurrentShadowColor() const { return shadowColor_; }
  uint8_t Shadow() const { return shadow_; }
  void SetShadow(uint8_t shadow, ColorEntry* shadowColor) {
    shadow_ = shadow;
    shadowColor_ = shadowColor;
  }
  bool Dark() const { return dark_ != 0; }
  void SetDark(bool dark) { dark_ = dark ? 1 : 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new extent; inside a drawing level it waits for the level's end.
  void SetExtent(int width, int height);
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  void SetResolution(int dpiX, int dpiY) {
    dpiX_ = static_cast<int16_t>(dpiX);
    dpiY_ = static_cast<int16_t>(dpiY);
  }

 protected:
  // Painting outside BeginDraw opens its level by hand.
  void AdjustDrawDepth(int by) { drawDepth_ += by; }
  // The start of a paint: no font, colour or shadow is selected yet.
  void ResetDrawingState();
  // The end of a paint: an extent set meanwhile becomes the extent. True when it changed.
  bool TakePendingExtent();

 private:
  FontEntry* font_ = nullptr;
  ColorEntry* color_ = nullptr;
  ColorEntry* shadowColor_ = nullptr;
  ColorEntry* stdColors_[3] = {nullptr, nullptr, nullptr};
  uint8_t shadow_ = 0;  // high nibble x + 8, low nibble y + 8, in 1/56 of the font height
  uint8_t dark_ = 0;
  int16_t width_ = 250;
  int16_t height_ = 250;
  int16_t pendingWidth_ = 250;
  int16_t pendingHeight_ = 250;
  // 32 bits: the current-view stack that opens these levels grows without a limit.
  int32_t drawDepth_ = 0;
  int16_t dpiX_ = 72;
  int16_t dpiY_ = 72;
};

// The width of the text in the font on the device, or on the screen without one; 0 without a
// font or text.
int MeasureText(OutputDevice* device, FontEntry* font, const char* text, int length);

}  // namespace vm
