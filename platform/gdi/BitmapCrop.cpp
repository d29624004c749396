#include "gdi/BitmapCrop.h"

#include <algorithm>

#include "gdi/DeviceTable.h"

namespace vm::gdi {

bool CropBitmapInPlace(HBITMAP bitmap, int width, int height) {
  GdiObject* object = FindObject(bitmap);
  if (!object || object->kind != ObjectKind::kBitmap || object->selections > 0) return false;
  Surface& surface = object->surface;
  if (width <= 0 || height <= 0 || width > surface.width || height > surface.height) return false;
  // Each row moves to a lower offset, so copying upward from the first row never overwrites one
  // still to be read.
  uint32_t* pixels = surface.pixels.data();
  if (width != surface.width) {
    for (int y = 1; y < height; ++y) {
      const uint32_t* from = pixels + static_cast<size_t>(y) * surface.width;
      std::copy(from, from + width, pixels + static_cast<size_t>(y) * width);
    }
  }
  surface.pixels.resize(static_cast<size_t>(width) * height);
  surface.width = width;
  surface.height = height;
  return true;
}

}  // namespace vm::gdi
