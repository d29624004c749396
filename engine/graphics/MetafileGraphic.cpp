// Metafile pictures and their placements.
#include "graphics/MetafileGraphic.h"

#include <algorithm>

#include "graphics/DeviceDc.h"
#include "layout/OutputDevice.h"

namespace vm {

// Owns a Windows metafile and plays it into the rectangle each placement is given. Screen
// placements keep the sizes they are created with, while print placements get theirs from
// MetafilePrintSize. Painting, stretching and printing all end in PlayMetafileInRect and draw
// nothing without a DC. Placements only refer to the graphic, whose destructor deletes the
// metafile, so they must not outlive it.
MetafileGraphic::MetafileGraphic(gdi::HMETAFILE metafile, int32_t width, int32_t height)
    : CachedGraphic(width, height), metafile_(metafile) {}

MetafileGraphic::~MetafileGraphic() { gdi::DeleteMetaFile(metafile_); }

PlacedImage* MetafileGraphic::CreatePlacement(OutputDevice& device) {
  return new PlacedMetafile(*this, device);
}

PrintSize MetafilePrintSize(int32_t naturalWidth, int32_t naturalHeight, int32_t minWidth, int dpiX,
                            int dpiY, int screenDpiX, int screenDpiY) {
  constexpr int64_t kMax = 32767;
  int64_t width = int64_t{naturalWidth} * dpiX / std::max(screenDpiX, 1);
  int64_t height = int64_t{naturalHeight} * dpiY / std::max(screenDpiY, 1);
  const int64_t min = int64_t{minWidth} * dpiX / std::max(screenDpiX, 1);
  // At 96 to 600 dpi, 8000 x 400 would be 50000 wide; it becomes 32767 x 1638.
  if (width > kMax && naturalWidth > 0) {
    width = kMax;
    height = int64_t{naturalHeight} * kMax / naturalWidth;
  }
  // Tested after the width, since a capped width can still leave too much height: 8000 x 10000
  // first gives 32767 x 40958, then 26213 x 32767.
  if (height > kMax && naturalHeight > 0) {
    width = int64_t{naturalWidth} * kMax / naturalHeight;
    height = kMax;
  }
  return {static_cast<int32_t>(width), static_cast<int32_t>(height),
          static_cast<int32_t>(std::min(width, min))};
}

PlacedImage* MetafileGraphic::CreatePrintPlacement(OutputDevice& device) {
  auto* placement = new PlacedMetafile(*this, device);
  const PrintSize size = MetafilePrintSize(NaturalWidth(), NaturalHeight(), placement->MinWidth(), device.DpiX(),
                                           device.DpiY(), gdi::ScreenDpiX(), gdi::ScreenDpiY());
  // The descent scales with the height: 20 of 100 becomes 125 of 625. A natural height of 0 would
  // divide by zero.
  const int descent = NaturalHeight() ? static_cast<int>(int64_t{Descent()} * size.height / NaturalHeight()) : 0;
  placement->SetSizes(size.width, size.height, descent, size.minWidth);
  return placement;
}

void PlayMetafileInRect(gdi::HMETAFILE metafile, gdi::HDC dc, int x, int y, int width, int height) {
  gdi::SaveDC(dc);
  gdi::POINT corners[3] = {{width, height}, {0, 0}, {x, y}};
  // The corners must be converted before the mapping mode changes, while the DC still has the
  // units they were given in.
  gdi::LPtoDP(dc, corners, 3);
  gdi::SetMapMode(dc, gdi::kMmAnisotropic);
  // Subtracting the mapped origin leaves a pure size: with the origin at 100, a width of 200 maps
  // to 300 - 100. The extents take effect only because the anisotropic mode is set first.
  gdi::SetViewportExtEx(dc, corners[0].x - corners[1].x, corners[0].y - corners[1].y, nullptr);
  gdi::SetViewportOrgEx(dc, corners[2].x, corners[2].y, nullptr);
  gdi::PlayMetaFile(dc, metafile);
  // Also undoes state that the metafile's own records changed while playing.
  gdi::RestoreDC(dc, -1);
}

void PlacedMetafile::Paint(OutputDevice& device, int x, int y, bool highlighted) {
  const gdi::HDC dc = DeviceDc(device);
  if (!dc) return;
  PlayMetafileInRect(metafile_.Metafile(), dc, x, y, Width(), Height());
  if (highlighted) {
    const gdi::RECT rect{x, y, x + Width(), y + Height()};
    gdi::InvertRect(dc, &rect);
  }
}

void PlacedMetafile::PaintScaled(OutputDevice& device, int x, int y, int width, int height) {
  const gdi::HDC dc = DeviceDc(device);
  if (!dc) return;
  // Only the white ground is clipped to the device: at x = -20 and width 100 it covers 0 to 80,
  // while the metafile still plays over the full width, so its scale is unaffected.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, device.Width()), bottom = std::min(y + height, device.Height());
  if (right > left && bottom > top) gdi::PatBlt(dc, left, top, right - left, bottom - top, gdi::Rop::kWhiteness);
  PlayMetafileInRect(metafile_.Metafile(), dc, x, y, width, height);
}

void PlacedMetafile::PrintAt(OutputDevice& device, int x, int y) {
  const gdi::HDC dc = DeviceDc(device);
  if (dc) PlayMetafileInRect(metafile_.Metafile(), dc, x, y, Width(), Height());
}

}  // namespace vm
