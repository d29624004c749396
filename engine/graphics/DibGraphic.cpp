// DIB pictures and their placements.
#include "graphics/DibGraphic.h"

#include <vector>

#include "core/RectClipScaled.h"
#include "core/StrRoutines.h"
#include "graphics/DeviceDc.h"
#include "layout/OutputDevice.h"

namespace vm {

namespace {

// Draws pictures held as device-independent bitmaps, with optional masks and two-state buttons. A
// graphic owns its pixel blocks, palette and natural size, while the placements it makes only hold
// a reference to it, so it must outlive them. Painting, scaled painting and printing differ in
// their clip rectangle and two flags and all end in Stretch, which maps the visible part back to
// source pixels and picks the raster operations. The device bitmap is a separate product of a
// placement, built on request and dropped when the palette changes.
bool DataAttrIs(ExtId* entity, const char* name) {
  const char* value = EntityDataAttr(entity, name);
  return value && StrCmpI(value, name) == 0;
}

gdi::HPALETTE PaletteOf(const DibBlock& dib) {
  const int count = dib.ColorCount();
  if (count == 0) return 0;
  std::vector<gdi::PALETTEENTRY> entries(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Colour table entries lie as blue, green, red and a spare byte, while a palette entry starts
    // with red: bytes 10, 20, 30 become red 30, green 20, blue 10.
    const uint8_t* entry = dib.Colors() + 4 * i;
    entries[i] = {entry[2], entry[1], entry[0], 0};
  }
  return gdi::CreatePalette(gdi::kPaletteVersion, entries.data(), count);
}

// Restores the DC's stretch mode when it goes.
class StretchModeScope {
 public:
  explicit StretchModeScope(gdi::HDC dc) : dc_(dc), old_(gdi::SetStretchBltMode(dc, gdi::kColorOnColor)) {}
  ~StretchModeScope() {
    // Zero from SetStretchBltMode means the call failed, so there is no earlier mode to put back.
    if (old_ != 0) gdi::SetStretchBltMode(dc_, old_);
  }
  StretchModeScope(const StretchModeScope&) = delete;
  StretchModeScope& operator=(const StretchModeScope&) = delete;

 private:
  gdi::HDC dc_;
  int old_;
};

}  // namespace

// The picture must not be null; mask and entity may be. The base is initialised first, so the
// sizes are read before the pointer is moved into dib_.
DibGraphic::DibGraphic(std::unique_ptr<DibBlock> dib, std::unique_ptr<DibBlock> mask, ExtId* entity)
    : CachedGraphic(dib->Width(), dib->Height()), dib_(std::move(dib)), mask_(std::move(mask)) {
  if (entity) {
    isMask_ = DataAttrIs(entity, "ISMASK");
    isButton_ = DataAttrIs(entity, "ISBTN");
  }
  int32_t width = dib_->Width();
  int32_t height = dib_->Height();
  // A side of 1 halves to nothing: such a picture keeps its side.
  if (isMask_ && width >= 2) width /= 2;
  if (isButton_ && height >= 2) height /= 2;
  // A 64 by 32 block with both attributes gets a natural size of 32 by 16. The block keeps its
  // full size, and Stretch reaches the other half by adding the natural width or height.
  SetNaturalSize(width, height);
  palette_ = PaletteOf(*dib_);
}

DibGraphic::~DibGraphic() {
  if (palette_) gdi::DeleteObject(palette_);
}

PlacedImage* DibGraphic::CreatePlacement(OutputDevice& device) { return new PlacedDib(*this, device); }

PlacedImage* DibGraphic::CreatePrintPlacement(OutputDevice& device) {
  auto* placement = new PlacedDib(*this, device);
  placement->ConvertToDevice(device.DpiX(), device.DpiY(), gdi::ScreenDpiX(), gdi::ScreenDpiY());
  return placement;
}

PlacedDib::~PlacedDib() {
  if (deviceBitmap_) gdi::DeleteObject(deviceBitmap_);
}

void PlacedDib::Stretch(gdi::HDC dc, int x, int y, int width, int height, int clipLeft, int clipTop,
                        int clipRight, int clipBottom, bool masked, bool highlighted) {
  const int naturalW = dib_.NaturalWidth();
  const int naturalH = dib_.NaturalHeight();
  IntRect source;
  IntRect visible;
  if (!RectClipScaled({x, y, x + width, y + height}, {clipLeft, clipTop, clipRight, clipBottom}, &source,
                      &visible, naturalW, naturalH))
    return;
  StretchModeScope mode(dc);
  const DibBlock& dib = dib_.Dib();
  // Source rows count from the bottom; a button's normal state is its upper half.
  int sourceY = naturalH - source.bottom;
  // With a natural height of 16 in a 32-row block, a fully visible source starts at row 0, the
  // lower half; adding 16 moves it to the upper half.
  if (dib_.IsButton() && !highlighted && masked) sourceY += naturalH;
  const int vw = visible.right - visible.left, vh = visible.bottom - visible.top;
  const int sw = source.right - source.left, sh = source.bottom - source.top;
  // Every pass shares the destination, the rows and the extent, so mask and picture stay aligned
  // pixel for pixel.
  auto draw = [&](const uint8_t* header, const uint8_t* bits, int sx, gdi::Rop rop) {
    gdi::StretchDIBits(dc, visible.left, visible.top, vw, vh, sx, sourceY, sw, sh, bits, header,
                       gdi::kDibRgbColors, rop);
  };
  if (masked && dib_.SeparateMask()) {
    const DibBlock& mask = *dib_.SeparateMask();
    // The mask is ORed in before the picture is ANDed. Where the mask is FF, a background of 5A
    // becomes FF and a picture byte of 30 then gives 30; where it is 00, the background survives
    // if the picture is FF there. The reverse order would let the mask wipe out the picture.
    draw(mask.Header(), mask.Bits(), source.left, gdi::Rop::kSrcPaint);
    draw(dib.Header(), dib.Bits(), source.left, gdi::Rop::kSrcAnd);
  } else if (masked && dib.HasMask()) {
    draw(dib.MaskHeader(), dib.MaskBits(), source.left, gdi::Rop::kSrcPaint);
    draw(dib.Header(), dib.Bits(), source.left, gdi::Rop::kSrcAnd);
  } else if (masked && dib_.IsMask()) {
    // The mask half begins naturalW columns to the right: in a 64-wide block, source column 4 has
    // its mask at column 36.
    draw(dib.Header(), dib.Bits(), source.left + naturalW, gdi::Rop::kSrcPaint);
    draw(dib.Header(), dib.Bits(), source.left, gdi::Rop::kSrcAnd);
  } else {
    draw(dib.Header(), dib.Bits(), source.left, gdi::Rop::kSrcCopy);
  }
  // Inversion covers the whole visible rectangle, masked-out background included. A button shows
  // its highlight by its other half instead.
  if (masked && highlighted && !dib_.IsButton()) {
    const gdi::RECT rect{visible.left, visible.top, visible.right, visible.bottom};
    gdi::InvertRect(dc, &rect);
  }
}

void PlacedDib::Paint(OutputDevice& device, int x, int y, bool highlighted) {
  const gdi::HDC dc = DeviceDc(device);
  if (!dc) return;
  Stretch(dc, x, y, Width(), Height(), 0, 0, device.Width(), device.Height(), true, highlighted);
}

void PlacedDib::PaintScaled(OutputDevice& device, int x, int y, int width, int height) {
  const gdi::HDC dc = DeviceDc(device);
  if (!dc) return;
  Stretch(dc, x, y, width, height, 0, 0, device.Width(), device.Height(), false, false);
}

void PlacedDib::PrintAt(OutputDevice& device, int x, int y) {
  const gdi::HDC dc = DeviceDc(device);
  if (!dc) return;
  const int left = device.OriginX(), top = device.OriginY();
  // The clip starts at the device's origin rather than at 0, 0 as in Paint, so its right and
  // bottom edges must include that origin.
  Stretch(dc, x, y, Width(), Height(), left, top, left + device.Width(), top + device.Height(), false, false);
}

void PlacedDib::PaletteChanged(gdi::HPALETTE) {
  // The handle is cleared after deletion so that the next DeviceBitmap call builds a new bitmap
  // and the destructor does not delete the old one twice.
  if (deviceBitmap_) gdi::DeleteObject(deviceBitmap_);
  deviceBitmap_ = 0;
}

// Built on the first call and then shared: later calls return the same bitmap whatever DC they
// pass. The placement keeps ownership, so callers must not delete it.
gdi::HBITMAP PlacedDib::DeviceBitmap(gdi::HDC dc, gdi::HPALETTE) {
  if (!deviceBitmap_) {
    const DibBlock& dib = dib_.Dib();
    deviceBitmap_ = gdi::CreateDIBitmap(dc, dib.Header(), gdi::kCbmInit, dib.Bits(), dib.Header(),
                                        gdi::kDibRgbColors);
  }
  return deviceBitmap_;
}

}  // namespace vm
