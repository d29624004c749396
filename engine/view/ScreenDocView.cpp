// The document view of a window.
#include "view/ScreenDocView.h"

#include <algorithm>
#include <vector>

#include "layout/Graphic.h"
#include "layout/LayoutHost.h"
#include "view/HostWnd.h"
#include "view/ViewHost.h"
#include "view/WindowMap.h"
#include "wnd/Messages.h"
#include "wnd/ScrollBar.h"

namespace vm {

namespace {

// Ties a document view to a window's record and adds what a window needs beyond the base view: the
// scroll thumb, a palette and a tiled background. The constructor looks the record up through the
// current view host and passes on null when there is no host or registry. OnDisplayChanged
// rebuilds the palette and registers it with the window, and the destructor takes it back. The
// overrides otherwise fall back on DocView.
HostWnd* BindWindow(wnd::WindowHandle window) {
  ViewHost* host = CurrentViewHost();
  WindowMap* windows = host ? host->WindowRegistry() : nullptr;
  HostWnd* record = windows ? windows->FindOrCreate(window, ScreenDocView::kWindowFlags, 1) : nullptr;
  // The engine's own view draws its bars itself: no host is asked to draw them.
  if (record) record->ApplyScrollStyle(0);
  return record;
}

// The first multiple of `step` at or below `value`.
int GridStart(int value, int step) {
  // The remainder of a negative value is negative, so the subtraction can round up: with step 8,
  // 13 gives 8, but -5 first gives 0 and is then moved to -8.
  int start = value - value % step;
  return start > value ? start - step : start;
}

gdi::PALETTEENTRY EntryOf(uint32_t colorRef) {
  // Red is the lowest byte: 0xFF8040 gives red 0x40, green 0x80, blue 0xFF.
  return {static_cast<uint8_t>(colorRef & 0xFF), static_cast<uint8_t>((colorRef >> 8) & 0xFF),
          static_cast<uint8_t>((colorRef >> 16) & 0xFF), 0};
}

}  // namespace

ScreenDocView::ScreenDocView(wnd::WindowHandle window, VmWord flags)
    : DocView(BindWindow(window), nullptr, static_cast<uint16_t>(flags & 0xFF)) {}

ScreenDocView::~ScreenDocView() { DropPalette(dynamic_cast<ViewWnd*>(Device())); }

void ScreenDocView::DropPalette(ViewWnd* device) {
  if (!palette_) return;
  // Unregistered before it is deleted, so the window's sources don't keep a dead handle.
  if (device) device->PaletteSources().RemovePalette(palette_);
  gdi::DeleteObject(palette_);
  palette_ = 0;
}

void ScreenDocView::OnScroll(bool horizontal, int code, int thumb) {
  if (code == kScrollThumb)
    if (VmWord window = Window())
      wnd::SetScrollPos(window, horizontal ? wnd::kSbHorz : wnd::kSbVert, thumb, false);
  DocView::OnScroll(horizontal, code, thumb);
}

void ScreenDocView::OnDisplayChanged() {
  auto* device = dynamic_cast<ViewWnd*>(Device());
  // Dropped ahead of the check below, so a view that lost its display keeps no palette.
  DropPalette(device);
  if (!Display() || !device) return;
  // Fixed colours come first because the cut at 256 takes from the end; with a background colour,
  // 253 display colours fit.
  std::vector<gdi::PALETTEENTRY> entries{{0, 0, 0, 0}, {255, 255, 255, 0}};
  LayoutHost* host = CurrentLayoutHost();
  if (BackgroundColor() && host) entries.push_back(EntryOf(host->ColorValue(BackgroundColor())));
  for (const PaletteRgb& rgb : DisplayColors()) entries.push_back({rgb.red, rgb.green, rgb.blue, 0});
  // A palette holds at most 256 entries: the display's later colours give way.
  if (entries.size() > 256) entries.resize(256);
  palette_ = gdi::CreatePalette(gdi::kPaletteVersion, entries.data(), static_cast<int>(entries.size()));
  if (palette_) device->PaletteSources().AddPalette(palette_);
}

PlacedGraphic* ScreenDocView::RendererForKey(Graphic* graphic, const void* key) {
  if (PlacedGraphic* parked = DocView::RendererForKey(graphic, key)) return parked;
  auto* window = dynamic_cast<HostWnd*>(Device());
  return graphic && window ? graphic->PlaceOnDevice(window) : nullptr;
}

void ScreenDocView::DrawBackground(int left, int top, int right, int bottom) {
  DeviceRenderer* pattern = BackgroundPattern();
  auto* device = dynamic_cast<ViewWnd*>(Device());
  gdi::HDC dc = device ? device->Dc() : 0;
  if (!pattern || !dc) {
    DocView::DrawBackground(left, top, right, bottom);
    return;
  }
  int width = 0;
  int height = 0;
  gdi::HBITMAP bitmap = pattern->AcquireBitmap(dc, &width, &height);
  if (!bitmap || width <= 0 || height <= 0) {
    // Each acquired bitmap is released on this early way out as well as at the end.
    if (bitmap) pattern->ReleaseBitmap(bitmap);
    device->EraseRect(left, top, right, bottom);
    return;
  }
  gdi::HDC source = gdi::CreateCompatibleDC(dc);
  gdi::HGDIOBJ old = gdi::SelectObject(source, bitmap);
  // The grid is the window's, so neighbouring rectangles tile seamlessly.
  for (int y = GridStart(top, height); y < bottom; y += height)
    for (int x = GridStart(left, width); x < right; x += width) {
      // Tiles are clipped to the rectangle: with width 16 and left 20, the first tile starts at 16
      // and is copied from its column 4 on.
      int l = std::max(x, left);
      int t = std::max(y, top);
      int r = std::min(x + width, right);
      int b = std::min(y + height, bottom);
      gdi::BitBlt(dc, l, t, r - l, b - t, source, l - x, t - y, gdi::Rop::kSrcCopy);
    }
  // The bitmap must be out of the memory DC before the DC is deleted and the pattern gets it back.
  gdi::SelectObject(source, old);
  gdi::DeleteDC(source);
  pattern->ReleaseBitmap(bitmap);
}

}  // namespace vm
