// Raster pictures through the imaging library, their placements and their animation.
#include "graphics/RasterGraphic.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/FileStream.h"
#include "core/RectClipScaled.h"
#include "core/StrRoutines.h"
#include "graphics/DeviceDc.h"
#include "graphics/DibGraphic.h"
#include "graphics/GraphicHost.h"
#include "graphics/GraphicLoaders.h"
#include "graphics/PictureTooLarge.h"
#include "graphics/RasterLibrary.h"
#include "layout/OutputDevice.h"
#include "view/ViewWnd.h"

namespace vm {

namespace {

// Decodes pictures into handles of the imaging library and draws, prints and animates them. The
// loader passes the handles to a RasterGraphic, which owns them; its placements ask it for the
// current handle each time they draw. Drawing a picture of several pages records how it was drawn
// and starts the host's timer. Step then counts down, decodes the next page from the file, swaps
// the handle and has each placement repeat its last drawing through Redraw. Printing decodes a
// handle of its own and leaves the shared one alone.
bool DataAttrIs(ExtId* entity, const char* name) {
  const char* value = EntityDataAttr(entity, name);
  // The attribute counts only when its value repeats its own name, as in ISBTN="ISBTN"; a missing
  // attribute or another value is false.
  return value && StrCmpI(value, name) == 0;
}

// A positive decimal number, or none.
bool PositiveNumber(const char* text, int32_t* value) {
  // strtol would skip leading blanks and take a sign, so the first character has to be a digit.
  if (!text || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  // A number past the range of long comes back as LONG_MAX and is cut to INT32_MAX below, so an
  // overlong SPEED gives a very long period, not a refusal.
  const long number = std::strtol(text, &end, 10);
  if (*end != '\0' || number <= 0) return false;
  *value = static_cast<int32_t>(std::min<long>(number, INT32_MAX));
  return true;
}

bool ResolveFile(ExtId* entity, std::string& path) {
  GraphicHost* host = CurrentGraphicHost();
  if (!(host ? host->ResolveEntityFile(entity, path) : EntityOwnFile(entity, path))) return false;
  // The imaging library opens it by this path.
  NoteFileRead(path);
  return true;
}

}  // namespace

RasterGraphic::RasterGraphic(RasterLibrary& library, int32_t image, int32_t maskImage, ExtId* entity,
                             int32_t width, int32_t height, int32_t pages)
    : CachedGraphic(width, height), library_(library), image_(image), maskImage_(maskImage), frameCount_(pages) {
  palette_ = library_.Palette(image_);
  if (pages > 1) {
    if (const char* speed = EntityDataAttr(entity, "SPEED")) {
      int32_t value = 0;
      // Only the exact text "0" stops the animation: "00" is no positive number either and keeps
      // the default of 500. With frameCount_ at 0, Step returns at once and painting starts no
      // timer.
      if (StrCmpI(speed, "0") == 0) {
        frameCount_ = 0;
        period_ = 0;
      } else if (PositiveNumber(speed, &value)) {
        // Anything else that is no positive number keeps the default: a period of 0 or less
        // would read the file again on every tick.
        period_ = value;
      }
    }
  }
  countdown_ = period_;
  if (entity) {
    isButton_ = DataAttrIs(entity, "ISBTN");
    isMask_ = DataAttrIs(entity, "ISMASK");
  }
  // A side of 1 halves to nothing: such a picture keeps its side.
  if (isButton_ && height >= 2) height /= 2;
  // The integer division drops the gap column: a file 65 wide gives 32, so the picture is columns
  // 0 to 31, the gap 32 and the mask 33 to 64.
  if (isMask_ && width >= 2) width /= 2;
  SetNaturalSize(width, height);
}

// The graphic owns both images and the palette. Placements copy the palette handle without owning
// it, and the library object must outlive the graphic.
RasterGraphic::~RasterGraphic() {
  library_.Delete(image_);
  if (maskImage_ >= 0) library_.Delete(maskImage_);
  if (palette_) gdi::DeleteObject(palette_);
}

PlacedImage* RasterGraphic::CreatePlacement(OutputDevice& device) { return new PlacedRaster(*this, device); }

PlacedImage* RasterGraphic::CreatePrintPlacement(OutputDevice& device) {
  auto* placement = new PlacedRaster(*this, device);
  placement->ConvertToDevice(device.DpiX(), device.DpiY(), gdi::ScreenDpiX(), gdi::ScreenDpiY());
  return placement;
}

// With the default period, nine calls only count down and return true; the tenth brings 500 to 0
// and turns the page.
bool RasterGraphic::Step() {
  if (frameCount_ <= 1 || Placements().empty()) return false;
  countdown_ -= kTickMs;
  if (countdown_ > 0) return true;
  // Adding the period, not assigning it, carries the overshoot over: a period of 120 turns the
  // page after 3 ticks (-30, then 90), then after 2 (-10, then 110).
  countdown_ += period_;
  // A period below the tick can leave the sum negative. With 10, 10 - 50 + 10 = -30 becomes 50, so
  // the debt does not grow and the page still turns on the next tick.
  if (countdown_ < 0) countdown_ = kTickMs;
  std::string path;
  if (!ResolveFile(Entity(), path)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  currentFrame_ = (currentFrame_ + 1) % frameCount_;
  const int32_t next = library_.DecompressFd(fd, currentFrame_);
  close(fd);
  if (next < 0) return false;
  // The old image goes only after the next one is decoded, so image_ holds a usable handle on each
  // failing path above.
  library_.Delete(image_);
  image_ = next;
  bool redrawn = false;
  // A redraw may not change the list, but take a copy: placements are the devices'.
  const std::vector<PlacedImage*> placements = Placements();
  for (PlacedImage* placement : placements)
    if (static_cast<PlacedRaster*>(placement)->Redraw()) redrawn = true;
  return redrawn;
}

// frameCount_ plays no part here, so a picture stopped by SPEED "0" can still be paged. Placements
// are not redrawn; that is left to the caller.
bool RasterGraphic::ShowPage(int32_t page) {
  std::string path;
  if (page < 0 || !ResolveFile(Entity(), path)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const int32_t next = library_.DecompressFd(fd, page);
  close(fd);
  if (next < 0) return false;
  library_.Delete(image_);
  image_ = next;
  currentFrame_ = page;
  return true;
}

PlacedRaster::PlacedRaster(RasterGraphic& graphic, OutputDevice& device)
    : PlacedImage(graphic, device), raster_(graphic), palette_(graphic.Palette()) {}

PlacedRaster::~PlacedRaster() { DropDeviceBitmap(); }

// Clearing the handle makes the next DeviceBitmap call build a new one and keeps the destructor
// from deleting it twice.
void PlacedRaster::DropDeviceBitmap() {
  if (deviceBitmap_) gdi::DeleteObject(deviceBitmap_);
  deviceBitmap_ = 0;
}

void PlacedRaster::SetWidth(int width) {
  PlacedImage::SetWidth(width);
  DropDeviceBitmap();
}

void PlacedRaster::SetHeight(int height) {
  PlacedImage::SetHeight(height);
  DropDeviceBitmap();
}

void PlacedRaster::Paint(OutputDevice& device, int x, int y, bool highlighted) {
  // Kept for Redraw, which has no highlight argument of its own.
  highlighted_ = highlighted;
  RasterLibrary& library = raster_.Library();
  const gdi::HDC dc = DeviceDc(device);
  IntRect source, visible;
  // The clip yields two rectangles: source in the picture's natural pixels, visible in device
  // pixels. Display stretches the one into the other.
  if (dc && RectClipScaled({x, y, x + Width(), y + Height()}, {0, 0, device.Width(), device.Height()}, &source,
                           &visible, raster_.NaturalWidth(), raster_.NaturalHeight())) {
    const int32_t image = raster_.Image();
    const int sx = source.left, sw = source.right - source.left, sh = source.bottom - source.top;
    int sy = source.top;
    // A button's lower half shows its highlighted state.
    if (raster_.IsButton() && highlighted) sy += raster_.NaturalHeight();
    const int vx = visible.left, vy = visible.top, vw = visible.right - visible.left,
              vh = visible.bottom - visible.top;
    // The order of the two passes matters. OR with a white mask pixel turns the destination white,
    // and AND then leaves the picture's pixel. A black mask pixel leaves the destination as it
    // was, and it survives the AND where the picture is white.
    if (raster_.IsMask()) {
      // The mask stands right of the picture past a one-pixel gap.
      library.SetRop(image, RasterLibrary::kSrcPaint);
      library.SetCropRect(image, sx + raster_.NaturalWidth() + 1, sy, sw, sh);
      library.Display(image, dc, vx, vy, vw, vh);
      library.SetRop(image, RasterLibrary::kSrcAnd);
      library.SetCropRect(image, sx, sy, sw, sh);
      library.Display(image, dc, vx, vy, vw, vh);
    } else {
      library.SetCropRect(image, sx, sy, sw, sh);
      int32_t rop = RasterLibrary::kSrcCopy;
      // The separate mask goes through the same two passes. It is cropped with the picture's
      // coordinates, so it has to line up with the picture pixel for pixel.
      if (raster_.MaskImage() >= 0) {
        library.SetRop(raster_.MaskImage(), RasterLibrary::kSrcPaint);
        library.SetCropRect(raster_.MaskImage(), sx, sy, sw, sh);
        library.Display(raster_.MaskImage(), dc, vx, vy, vw, vh);
        rop = RasterLibrary::kSrcAnd;
      }
      library.SetRop(image, rop);
      library.Display(image, dc, vx, vy, vw, vh);
    }
    if (highlighted && !raster_.IsButton()) {
      const gdi::RECT rect{visible.left, visible.top, visible.right, visible.bottom};
      gdi::InvertRect(dc, &rect);
    }
  }
  // This stands outside the clip test, so an animated picture wholly out of view still gets its
  // timer. Pictures with a frame count of 0 or 1 stay kNotDrawn, and Redraw passes them over.
  if (raster_.FrameCount() > 1) {
    mode_ = kPainted;
    if (GraphicHost* host = CurrentGraphicHost()) host->StartRasterTimer();
  }
}

void PlacedRaster::PaintScaled(OutputDevice& device, int x, int y, int width, int height) {
  RasterLibrary& library = raster_.Library();
  const gdi::HDC dc = DeviceDc(device);
  IntRect source, visible;
  if (dc && RectClipScaled({x, y, x + width, y + height}, {0, 0, device.Width(), device.Height()}, &source,
                           &visible, raster_.NaturalWidth(), raster_.NaturalHeight())) {
    const int32_t image = raster_.Image();
    library.SetCropRect(image, source.left, source.top, source.right - source.left, source.bottom - source.top);
    // Set explicitly because Paint may have left the AND operation on this same handle.
    library.SetRop(image, RasterLibrary::kSrcCopy);
    library.Display(image, dc, visible.left, visible.top, visible.right - visible.left,
                    visible.bottom - visible.top);
  }
  if (raster_.FrameCount() > 1) {
    mode_ = kPaintedScaled;
    if (GraphicHost* host = CurrentGraphicHost()) host->StartRasterTimer();
  }
}

// The clip area starts at the device's origin, not at 0,0 as on screen. Clipping comes before the
// file is read, so a picture outside the area costs no decoding.
void PlacedRaster::PrintAt(OutputDevice& device, int x, int y) {
  const gdi::HDC dc = DeviceDc(device);
  if (!dc) return;
  const int left = device.OriginX(), top = device.OriginY();
  IntRect source, visible;
  if (!RectClipScaled({x, y, x + Width(), y + Height()}, {left, top, left + device.Width(), top + device.Height()},
                      &source, &visible, raster_.NaturalWidth(), raster_.NaturalHeight()))
    return;
  std::string path;
  if (!ResolveFile(raster_.Entity(), path)) return;
  RasterLibrary& library = raster_.Library();
  const int32_t image = library.Decompress(path.c_str());
  if (image < 0) return;
  library.SetCropRect(image, source.left, source.top, source.right - source.left, source.bottom - source.top);
  library.Print(image, dc, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top);
  library.Delete(image);
}

void PlacedRaster::PaletteChanged(gdi::HPALETTE palette) {
  DropDeviceBitmap();
  palette_ = palette;
}

gdi::HBITMAP PlacedRaster::DeviceBitmap(gdi::HDC dc, gdi::HPALETTE) {
  // The bitmap is kept until a new width, height or palette drops it; a failed creation leaves 0
  // and is tried again on the next call.
  if (deviceBitmap_) return deviceBitmap_;
  const uint8_t* dib = raster_.Library().BitmapInfo(raster_.Image(), nullptr, nullptr, nullptr);
  if (!dib) return 0;
  // The block starts with a 40-byte BITMAPINFOHEADER, read bytewise as little-endian: the bit
  // count at offset 14, the number of colours used at 32.
  const int bits = dib[14] | dib[15] << 8;
  uint32_t colors = static_cast<uint32_t>(dib[32] | dib[33] << 8 | dib[34] << 16) | uint32_t{dib[35]} << 24;
  // A count of 0 means a full table for the depth. At 8 bits that is 256 entries of 4 bytes, so
  // the pixels start at 40 + 1024 = 1064; at 24 bits there is no table and they start at 40.
  if (colors == 0) colors = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  deviceBitmap_ = gdi::CreateDIBitmap(dc, dib, gdi::kCbmInit, dib + 40 + 4 * static_cast<size_t>(colors), dib,
                                      gdi::kDibRgbColors);
  return deviceBitmap_;
}

// Going through Paint or PaintScaled calls StartRasterTimer again on each redraw, so the host must
// accept repeated starts.
bool PlacedRaster::Redraw() {
  if (!HasDisplayRect() || mode_ == kNotDrawn) return false;
  OutputDevice& device = Device();
  auto* window = dynamic_cast<ViewWnd*>(&device);
  if (window) window->BeginDraw();
  const gdi::HDC dc = DeviceDc(device);
  gdi::HPALETTE previous = 0;
  if (dc && palette_) {
    previous = gdi::SelectPalette(dc, palette_, true);
    gdi::RealizePalette(dc);
  }
  if (mode_ == kPainted)
    Paint(device, DisplayX(), DisplayY(), highlighted_);
  else
    PaintScaled(device, DisplayX(), DisplayY(), DisplayWidth(), DisplayHeight());
  // The earlier palette goes back into the DC before EndDraw closes the drawing.
  if (dc && palette_) gdi::SelectPalette(dc, previous, true);
  if (window) window->EndDraw();
  return true;
}

CachedGraphic* LoadRasterGraphic(RasterLibrary& library, ExtId* entity, ExtId* mask, const char* format) {
  // The built-in BMP reader is used only when the library does not bind. A BMP the bound library
  // cannot decode gives no picture.
  if (library.Load()) {
    std::string path;
    if (!ResolveFile(entity, path)) return nullptr;
    const int32_t image = library.Decompress(path.c_str());
    if (image < 0) {
      int64_t width = 0, height = 0;
      // Asked before any other decompress, since the answer concerns the last one only.
      if (library.RefusedSize(&width, &height)) ShowPictureTooLarge(width, height);
      return nullptr;
    }
    const int32_t pages = library.Pages(path.c_str());
    int32_t width = 0, height = 0;
    // Natural sizes are 16-bit: a picture without area or past 32767 is refused.
    if (!library.BitmapInfo(image, &width, &height, nullptr) || width < 1 || height < 1 || width > 32767 ||
        height > 32767) {
      // No graphic owns the image yet, so it is deleted here.
      library.Delete(image);
      return nullptr;
    }
    int32_t maskImage = -1;
    std::string maskPath;
    // A failed decode leaves a negative handle, which the graphic treats as no mask.
    if (mask && ResolveFile(mask, maskPath)) maskImage = library.Decompress(maskPath.c_str());
    return new RasterGraphic(library, image, maskImage, entity, width, height, pages);
  }
  if (format && StrCmpI(format, "BMP") == 0) return LoadBmpGraphic(entity, mask);
  return nullptr;
}

}  // namespace vm
