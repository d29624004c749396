// Fuzz targets of the built-in picture readers: BMP, XBM, XPM and placeable metafiles. Each
// refusal must be a clean none; a picture read must hold exactly the pixels its header says,
// which a walk over every pixel (and mask bit) checks under the sanitizers.
#include <cstdlib>

#include "FuzzTargets.h"
#include "context/ColorTable.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "graphics/BmpReader.h"
#include "graphics/MetafileGraphic.h"
#include "graphics/PlaceableMetafile.h"
#include "graphics/XbmReader.h"
#include "graphics/XpmReader.h"
#include "sgml/resources/MemInStream.h"

namespace vm::fuzz {

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void WalkPicture(const DibBlock& dib) {
  Check(dib.Width() >= 1 && dib.Width() <= DibBlock::kMaxSide);
  Check(dib.Height() >= 1 && dib.Height() <= DibBlock::kMaxSide);
  Check(dib.Compression() == 0);
  unsigned sum = 0;
  for (int32_t y = 0; y < dib.Height(); ++y)
    for (int32_t x = 0; x < dib.Width(); ++x) {
      sum += static_cast<unsigned>(dib.PixelAt(x, y));
      if (dib.HasMask()) sum += dib.MaskAt(x, y);
    }
  (void)sum;
}

PaletteRgb ResolveForFuzz(const std::string& value) {
  const std::string name = NormalizeColorName(value.c_str());
  const Rgb rgb = !name.empty() && name[0] == '#' ? ParseHashColor(name) : BuiltinColor(name);
  return {rgb.red, rgb.green, rgb.blue};
}

}  // namespace

int FuzzBmp(const uint8_t* data, size_t size) {
  MemInStream input(data, size);
  if (auto dib = ReadBmp(input)) WalkPicture(*dib);
  return 0;
}

int FuzzXbm(const uint8_t* data, size_t size) {
  MemInStream input(data, size);
  if (auto dib = ReadXbm(input)) {
    Check(dib->BitCount() == 1 && dib->ColorCount() == 2 && !dib->HasMask());
    WalkPicture(*dib);
  }
  return 0;
}

int FuzzXpm(const uint8_t* data, size_t size) {
  for (bool wantMask : {true, false}) {
    MemInStream input(data, size);
    bool transparency = false;
    if (auto dib = ReadXpm(input, ResolveForFuzz, wantMask ? &transparency : nullptr)) {
      Check(dib->ColorCount() >= 1 && dib->ColorCount() <= 256);
      Check(dib->HasMask() == transparency);
      WalkPicture(*dib);
    }
  }
  return 0;
}

int FuzzWmf(const uint8_t* data, size_t size) {
  MemInStream input(data, size);
  if (auto metafile = ReadPlaceableMetafile(input, 96, 96)) {
    Check(metafile->width >= 1 && metafile->width <= DibBlock::kMaxSide);
    Check(metafile->height >= 1 && metafile->height <= DibBlock::kMaxSide);
    Check(metafile->bits.size() >= 18 && metafile->bits.size() <= size);
    // Played stretched onto a small bitmap: every record stream must end, and nothing leak.
    gdi::UseFixedMetricFonts(true);
    const gdi::HMETAFILE handle =
        gdi::SetMetaFileBitsEx(static_cast<unsigned>(metafile->bits.size()), metafile->bits.data());
    if (handle) {
      const gdi::HDC dc = gdi::CreateCompatibleDC(0);
      const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, 48, 32);
      const gdi::HGDIOBJ old = gdi::SelectObject(dc, bitmap);
      PlayMetafileInRect(handle, dc, -8, 4, 64, 24);
      gdi::SelectObject(dc, old);
      gdi::DeleteObject(bitmap);
      gdi::DeleteDC(dc);
      gdi::DeleteMetaFile(handle);
    }
  }
  return 0;
}

}  // namespace vm::fuzz
