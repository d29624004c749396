// The abstract drawing target that layout measures and paints on: extent, resolution, the
// current font, colour and text shadow, and the three standard colours. The screen and print
// devices implement it above layout; RecordingDevice records what a test paints.
//
// Colours are the context's colour entries (LayoutHost::ResolveColor); fonts are font-cache
// entries, each CreateFont answer carrying one use for the caller.
#pragma once

#include <cstdint>

#include "core/OwnerList.h"
#include "gdi/Gdi.h"

namespace vm {

class CharFormat;
class ColorEntry;
class FontEntry;
class OutputDevice;

// A graphic placed on a device: it draws itself there and may give a bitmap of itself. The
// device owns the renderers on its list; deleting one takes it off the list.
class DeviceRenderer : public OwnerListItem {
 public:
  virtual void Draw(OutputDevice& device, int x, int y, int flag) { (void)device, (void)x, (void)y, (void)flag; }
  virtual void Call(OutputDevice& device, int a, int b) { (void)device, (void)a, (void)b; }
  virtual void DrawPart(OutputDevice& device, int x, int y, int width, int height) {
    (void)device, (void)x, (void)y, (void)width, (void)height;
  }
  // A bitmap of the renderer for the DC, with its size; 0 when it has none. Each one given is
  // handed back through ReleaseBitmap.
  virtual gdi::HBITMAP AcquireBitmap(gdi::HDC dc, int* width, int* height) {
    (void)dc, (void)width, (void)height;
    return 0;
  }
  virtual void ReleaseBitmap(gdi::HBITMAP bitmap) { (void)bitmap; }
  // Stops outlining a highlighted hotspot.
  virtual void StopHotspotAnimation() {}
};

// The view attached to a device, as the device addresses it; views live above layout.
class DeviceClient {
 public:
  DeviceClient() = default;
  DeviceClient(const DeviceClient&) = delete;
  DeviceClient& operator=(const DeviceClient&) = delete;
  virtual ~DeviceClient() = default;

  virtual void OnSize() {}
  virtual void OnPaint() {}
  virtual void OnRendererAttached(DeviceRenderer* renderer) { (void)renderer; }
  virtual void OnRendererDetached(DeviceRenderer* renderer) { (void)renderer; }
  // The device goes away; the client may delete itself.
  virtual void OnDeviceGone() = 0;
  // 1 document, 2 graphic, 3 tree, 4 overview.
  virtual int Kind() { return 0; }
};

class OutputDevice {
 public:
  // The standard colours of StdColor.
  enum StdColorIndex : int { kWhite = 0, kLightGray = 1, kBlack = 2 };

  OutputDevice() = default;
  OutputDevice(const OutputDevice&) = delete;
  OutputDevice& operator=(const OutputDevice&) = delete;
  // Deletes the renderers still placed on the device.
  virtual ~OutputDevice();

  // Device operations; the base does nothing unless said.
  virtual void ApplyFont(FontEntry* font) { (void)font; }
  virtual void ApplyColor(ColorEntry* color) { (void)color; }
  // Start and end of the outermost drawing level. The base forgets the selected font, colour and
  // shadow, and takes over an extent that changed meanwhile at the end.
  virtual void BeginPaint();
  virtual void EndPaint();
  // The renderer's palette joins or leaves the device's.
  virtual void AddPaletteUser(DeviceRenderer* renderer) { (void)renderer; }
  virtual void RemovePaletteUser(DeviceRenderer* renderer) { (void)renderer; }
  // Tells the client the device is gone, then deletes the device.
  virtual void Destroy();
  // A font of the face ("*": the device's default face), size in hundredths of a point, with
  // one use for the caller.
  virtual FontEntry* CreateFont(const char* face, uint16_t size, int italic, int bold) = 0;
  // The context's entry of the name; none without a context.
  virtual ColorEntry* CreateColor(const char* name);
  virtual FontEntry* DefaultFont(int italic, int bold) { return CreateFont("courier", 1000, italic, bold); }
  virtual void Show(int flag) { (void)flag; }
  virtual int IsDrawable() { return 1; }
  virtual void Invalidate() {}
  virtual void BringToFront() {}
  virtual void SetTickTimer(int on) { (void)on; }
  virtual void ShowVScroll() {}
  virtual void SetVScroll(int position, int page, int maximum) { (void)position, (void)page, (void)maximum; }
  virtual void HideVScroll() {}
  virtual void ShowHScroll() {}
  virtual void SetHScroll(int position, int page, int maximum) { (void)position, (void)page, (void)maximum; }
  virtual void HideHScroll() {}
  virtual void DrawLine(int x1, int y1, int x2, int y2) { (void)x1, (void)y1, (void)x2, (void)y2; }
  // Hollow, right and bottom included.
  virtual void DrawRect(int left, int top, int right, int bottom) { (void)left, (void)top, (void)right, (void)bottom; }
  // Twice restores what was there.
  virtual void InvertRect(int left, int top, int right, int bottom) { (void)left, (void)top, (void)right, (void)bottom; }
  virtual void DrawNotRect(int left, int top, int right, int bottom) { (void)left, (void)top, (void)right, (void)bottom; }
  // Corners in any order; nothing when they coincide.
  virtual void DrawFocusRect(int x1, int y1, int x2, int y2) { (void)x1, (void)y1, (void)x2, (void)y2; }
  virtual void FillRect(int left, int top, int right, int bottom, ColorEntry* color) {
    (void)left, (void)top, (void)right, (void)bottom, (void)color;
  }
  virtual void EraseRect(int left, int top, int right, int bottom) { (void)left, (void)top, (void)right, (void)bottom; }
  // A change bar beside the lines from top to bottom, in the text colour.
  virtual void DrawChangeBar(int top, int bottom);
  virtual void DrawText(int x, int baseline, const char* text, int length) { (void)x, (void)baseline, (void)text, (void)length; }
  // Built-in icon 0..12 with its top-left corner at (x, y): through its mask, or without it (the
  // pressed look).
  virtual void DrawIcon(int icon, int x, int y, int masked) { (void)icon, (void)x, (void)y, (void)masked; }
  // Covers the extent with copies of the renderer's bitmap.
  virtual void TileImage(DeviceRenderer* renderer) { (void)renderer; }
  virtual void DrawRenderer(DeviceRenderer* renderer, int x, int y, int flag) { renderer->Draw(*this, x, y, flag); }
  virtual void RendererCall(DeviceRenderer* renderer, int a, int b) { renderer->Call(*this, a, b); }
  virtual void DrawRendererPart(DeviceRenderer* renderer, int x, int y, int width, int height) {
    renderer->DrawPart(*this, x, y, width, height);
  }
  virtual void SetHitCursor(int x, int y, int width, int hitKind, int height) {
    (void)x, (void)y, (void)width, (void)hitKind, (void)height;
  }
  virtual void PushClip(int left, int top, int right, int bottom) { (void)left, (void)top, (void)right, (void)bottom; }
  virtual void PopClip() {}
  virtual int OriginX() { return 0; }
  virtual int OriginY() { return 0; }
  virtual int DrawPageField(int code, const char* text) { (void)code, (void)text; return 0; }
  // The drawing-layer DC text is measured and drawn in; 0 for a device without one.
  virtual gdi::HDC Dc() { return 0; }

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

  // The attached view, or none. The view links itself in and out.
  DeviceClient* Client() const { return client_; }
  void SetClient(DeviceClient* client) { client_ = client; }
  // The attached view's kind; 0 without one.
  int ClientKind() { return client_ ? client_->Kind() : 0; }
  // The view hears OnDeviceGone and is let go; both bars are hidden and the device invalidated.
  void DetachClient();
  // The device takes the renderer (placing it last) and tells its palette and view.
  void AttachRenderer(DeviceRenderer* renderer);
  // The device gives the renderer back to the caller.
  void DetachRenderer(DeviceRenderer* renderer);
  DeviceRenderer* FirstRenderer() const { return static_cast<DeviceRenderer*>(renderers_.First()); }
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

 private:
  DeviceClient* client_ = nullptr;
  OwningList renderers_;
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

}  // namespace vm
