// The canvas and surface of a window: draws on the window's DCs, paints its view on WM_PAINT
// (off-screen first where allowed), and turns the window's messages, scroll bars, wheel and
// middle-button autoscroll into view operations.
//
// A ViewWnd without a window (the printer device's base) skips every window call. Each ViewWnd
// is keyed by its whole window handle in the engine's WindowMap.
#pragma once

#include <cstdint>

#include "core/HashTable.h"
#include "layout/OutputDevice.h"
#include "view/PaletteSourceList.h"
#include "view/ViewSurface.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace vm::sys {
class Bitmap;
}  // namespace vm::sys

namespace vm {

class View;
class WindowMap;

class ViewWnd : public OutputDevice, public ViewSurface, public HashRecord {
 public:
  // Window flag bits.
  static constexpr uint8_t kLeftButtonDown = 0x01;
  static constexpr uint8_t kAutoScrollAllowed = 0x02;
  static constexpr uint8_t kTickRunning = 0x04;
  static constexpr uint8_t kOffscreenAllowed = 0x08;
  static constexpr uint8_t kFillBeforePaint = 0x10;
  static constexpr uint8_t kOldStyleVBar = 0x20;
  // Scroll state bits.
  static constexpr uint8_t kVHidePending = 0x01;
  static constexpr uint8_t kHHidePending = 0x02;
  static constexpr uint8_t kVSetPending = 0x04;
  static constexpr uint8_t kHSetPending = 0x08;
  static constexpr uint8_t kInScrollMessage = 0x10;
  // Window timers: the view's tick and the autoscroll step.
  static constexpr uintptr_t kTickTimer = 31795;
  static constexpr uintptr_t kAutoScrollTimer = 31796;
  static constexpr unsigned kTimerPeriodMs = 100;
  // The vertical bar's own scale.
  static constexpr int kVScrollScale = 8192;

  // Takes the extent from the window's client area (0 x 0 without a window).
  explicit ViewWnd(wnd::WindowHandle window);
  ~ViewWnd() override;

  const char* KeyText() const override { return reinterpret_cast<const char*>(&window_); }
  size_t KeyLength() const override { return sizeof(window_); }
  wnd::WindowHandle Window() const { return window_; }

  // The view hears at once that the device is gone; the device itself goes when no message of
  // its window and no drawing level is under way on it any more (a host may destroy the window
  // from an event the device raised while painting or scrolling).
  void Destroy();

  // Drawing on the window.
  void ApplyFont(FontEntry* font) override;
  void ApplyColor(ColorEntry* color) override;
  void BeginPaint() override;
  void EndPaint() override;
  // Fonts made while a level is open read their metrics in its DC.
  FontEntry* CreateFont(const char* face, uint16_t size, int italic, int bold) override;
  FontEntry* DefaultFont(int italic, int bold) override;
  // While a level is open the font becomes the current one and the text is measured in the DC;
  // else on the screen.
  int TextWidth(FontEntry* font, const char* text, int length) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawRect(int left, int top, int right, int bottom) override;
  void InvertRect(int left, int top, int right, int bottom) override;
  void DrawNotRect(int left, int top, int right, int bottom) override;
  void DrawFocusRect(int x1, int y1, int x2, int y2) override;
  void FillRect(int left, int top, int right, int bottom, ColorEntry* color) override;
  void EraseRect(int left, int top, int right, int bottom) override;
  void DrawText(int x, int baseline, const char* text, int length) override;
  void DrawIcon(int icon, int x, int y, int firstColumn) override;
  void TileImage(DeviceRenderer* renderer) override;
  // A window does not clip: every box stays inside it.
  void PushClip(int left, int top, int right, int bottom) override { (void)left, (void)top, (void)right, (void)bottom; }
  void PopClip() override {}
  // The DC of the open drawing level; 0 outside one.
  gdi::HDC Dc() const { return hdc_; }

  // The window's own matters.
  OutputDevice& Canvas() override { return *this; }
  void Show(int flag) override;
  int IsDrawable() override { return 1; }
  void Invalidate() override;
  void BringToFront() override;
  void SetTickTimer(int on) override;
  void ShowVScroll() override;
  void SetVScroll(int position, int page, int maximum) override;
  void HideVScroll() override;
  void ShowHScroll() override;
  void SetHScroll(int position, int page, int maximum) override;
  void HideHScroll() override;
  void SetHitCursor(int x, int y, int width, int hitKind, int height) override;
  void AddPaletteUser(DeviceRenderer* renderer) override;
  void RemovePaletteUser(DeviceRenderer* renderer) override;

  // WM_PAINT: the view paints the whole extent; nothing while a drawing level is open.
  void Paint();
  // Paints again with the palette realised (as a background palette when asked), outside
  // WM_PAINT; nothing inside a drawing level, with an empty extent or without a palette.
  void RepaintWithPalette(bool background);
  // A window message: 0 when handled (result set), 1 when the window's default handling is due.
  // The device may be gone when it returns (WM_DESTROY, or a host that destroyed the window).
  int HandleMessage(unsigned message, uintptr_t wordParam, intptr_t longParam, intptr_t* result);
  // Bar changes asked for while a scroll message was handled, applied at its end.
  void ApplyPendingScroll();
  // Wheel delta (120 a notch) at a screen point.
  void HandleWheel(int delta, int ctrl, int x, int y);
  void StartAutoScroll(int x, int y);
  void AutoScrollCursor(int x, int y);
  void AutoScrollStep();
  void StopAutoScroll();
  bool AutoScrolling() const { return autoOriginX_ != kNoAutoScroll; }

  uint8_t Flags() const { return flags_; }
  void SetFlags(uint8_t flags) { flags_ = flags; }
  uint8_t ScrollState() const { return state_; }
  void SetScrollState(uint8_t state) { state_ = state; }
  // The palettes of the pictures placed here, of the view and the primary (host or default)
  // palette; the logical palette realised when the window repaints with its palette.
  PaletteSourceList& PaletteSources() { return paletteSources_; }
  int WheelRest() const { return wheelRest_; }

  // The map the device sits in, set by the map.
  WindowMap* Map() const { return map_; }
  void SetMap(WindowMap* map) { map_ = map; }

 protected:
  // A device without a window draws on a DC it is given (a printer's, for a job).
  void AttachDc(gdi::HDC dc) { hdc_ = dc; }
  // The window's own bars, without the host's routing.
  void OwnShowVScroll();
  void OwnSetVScroll(int position, int page, int maximum);
  void OwnHideVScroll();
  void OwnShowHScroll();
  void OwnSetHScroll(int position, int page, int maximum);
  void OwnHideHScroll();

 private:
  static constexpr int16_t kNoAutoScroll = -100;

  // Keeps the device for the length of one message.
  class MessageLevel;
  int Dispatch(unsigned message, uintptr_t wordParam, intptr_t longParam, intptr_t* result);
  // Deletes a destroyed device once nothing holds it; true when it went.
  bool DeleteIfDestroyed();
  // What Destroy leaves for the outermost engine frame when a host call is under way.
  void FinishDestroy();
  // The end of a paint: a size change that came meanwhile reaches the view.
  void FinishPaint();

  void DrawAutoScrollMark(gdi::HDC dc);
  // The two raster steps of an icon cell from a picture of two columns and two rows.
  void DrawCell(gdi::HDC dc, const sys::Bitmap* bitmap, int cellWidth, int cellHeight, int x, int y,
                bool firstColumn);
  void SetTextColorOf(ColorEntry* color);
  int HandleScrollMessage(bool horizontal, uintptr_t wordParam, intptr_t* result);

  // One bar's last values and the pending bits that defer its changes to the end of a scroll
  // message (showing or hiding a bar sends WM_SIZE at once, which the view must not hear inside
  // its OnScroll).
  struct BarState {
    int bar;
    uint8_t hidePending;
    uint8_t setPending;
    int pos = 0, page = 0, max = 0;
  };
  void ShowBar(BarState& bar);
  void HideBar(BarState& bar);

  wnd::WindowHandle window_;
  WindowMap* map_ = nullptr;
  PaletteSourceList paletteSources_;
  gdi::HDC hdc_ = 0;
  gdi::HPEN pen_ = 0;
  // The off-screen bitmap of the last paint, kept for the next one of the same size.
  gdi::HBITMAP offscreen_ = 0;
  int offscreenWidth_ = 0, offscreenHeight_ = 0;
  uint8_t flags_ = 0;
  uint8_t state_ = 0;
  BarState vBar_{wnd::kSbVert, kVHidePending, kVSetPending};
  BarState hBar_{wnd::kSbHorz, kHHidePending, kHSetPending};
  // 32 bits, so deltas from a fast wheel add without wrapping; it stays below one notch.
  int32_t wheelRest_ = 0;
  int16_t autoCurrentX_ = 0, autoCurrentY_ = 0;
  int16_t autoOriginX_ = kNoAutoScroll, autoOriginY_ = kNoAutoScroll;
  // Messages of the window being handled now, nested.
  int32_t messageDepth_ = 0;
  bool destroyed_ = false;
  // Out of the window map, its teardown waiting for the outermost engine frame.
  bool closing_ = false;
};

}  // namespace vm
