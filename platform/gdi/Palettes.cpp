// Logical palettes: made, read, and recorded on DCs.
#include <algorithm>
#include <memory>

#include "gdi/DeviceTable.h"
#include "gdi/Gdi.h"

namespace vm::gdi {

namespace {

// A handle to another kind of object gives null, just like an unknown one, so callers need a
// single check.
GdiObject* FindPalette(HPALETTE handle) {
  GdiObject* object = FindObject(handle);
  return object && object->kind == ObjectKind::kPalette ? object : nullptr;
}

}  // namespace

HPALETTE CreatePalette(uint16_t version, const PALETTEENTRY* entries, int count) {
  if (version != kPaletteVersion || !entries || count < 1 || count > 256) return 0;
  auto palette = std::make_unique<GdiObject>();
  palette->kind = ObjectKind::kPalette;
  palette->palette.assign(entries, entries + count);
  return AddObject(std::move(palette));
}

unsigned GetPaletteEntries(HPALETTE handle, unsigned start, unsigned count, PALETTEENTRY* entries) {
  GdiObject* palette = FindPalette(handle);
  if (!palette) return 0;
  const size_t size = palette->palette.size();
  // A null buffer asks for the palette's size alone; start and count play no part.
  if (!entries) return static_cast<unsigned>(size);
  if (start >= size) return 0;
  // start is below size here, so the subtraction cannot wrap: with 16 entries, start 10 and count
  // 20 copy 6.
  const size_t copied = std::min<size_t>(count, size - start);
  std::copy_n(palette->palette.begin() + start, copied, entries);
  return static_cast<unsigned>(copied);
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, bool background) {
  DeviceContext* dc = FindDc(handle);
  GdiObject* object = FindPalette(palette);
  // Both handles must resolve before anything is recorded or changed; a failed call leaves the
  // DC's palette as it was.
  if (!dc || !object) return 0;
  const std::string line = "SelectPalette " + DescribeObject(*object) + (background ? " background" : "");
  // When Record yields a DC, the same selection is repeated on it by recursion, with its previous
  // palette ignored.
  if (HDC target = Record(dc, line)) SelectPalette(target, palette, background);
  const HPALETTE previous = dc->palette;
  dc->palette = palette;
  dc->paletteBackground = background;
  return previous;
}

unsigned RealizePalette(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return 0;
  if (HDC target = Record(dc, "RealizePalette")) RealizePalette(target);
  // Looked up afresh, since the DC stores only a handle; the result is the palette's full entry
  // count, or 0 without one.
  GdiObject* palette = FindPalette(dc->palette);
  return palette ? static_cast<unsigned>(palette->palette.size()) : 0;
}

HPALETTE CurrentPalette(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  return dc && FindPalette(dc->palette) ? dc->palette : 0;
}

}  // namespace vm::gdi
