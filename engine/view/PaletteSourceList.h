// The palette sources of one window device and the one logical palette built from them: the
// primary (host or default) palette alone or first, a single source's palette as it is, or a
// merge that starts with the 20 static colours and takes colours from every source in turn,
// region by region of the colour cube, so that each source and each region gets a share of the
// 256 entries before any gets a second colour there.
#pragma once

#include <array>
#include <cstdint>
#include <list>

#include "gdi/Gdi.h"

namespace vm {

class DeviceRenderer;

// The entries of one palette, chained per cube cell (two high bits of each channel, 64 cells).
class PaletteSource {
 public:
  static constexpr uint8_t kNone = 255;
  static constexpr int kCells = 64;

  // Reads the palette's entries (at most 256); one that cannot be read gives an empty source.
  PaletteSource(gdi::HPALETTE palette, DeviceRenderer* key = nullptr);

  static int Cell(const gdi::PALETTEENTRY& entry) {
    return (entry.peRed / 64) * 16 + (entry.peGreen / 64) * 4 + entry.peBlue / 64;
  }

  gdi::HPALETTE Palette() const { return palette_; }
  // The placement whose palette this is; none for a palette given by the host or a view.
  DeviceRenderer* Key() const { return key_; }
  uint8_t Fallback() const { return fallback_; }
  uint16_t Count() const { return count_; }
  // The index of the last entry of each cell, or the fallback.
  const std::array<uint8_t, kCells>& Cube() const { return cube_; }
  // peFlags holds the index of the previous entry of the same cell (kNone: none).
  const gdi::PALETTEENTRY& Entry(int index) const { return entries_[static_cast<size_t>(index)]; }

 private:
  gdi::HPALETTE palette_;
  DeviceRenderer* key_;
  uint8_t fallback_ = kNone;
  uint16_t count_ = 0;
  std::array<uint8_t, kCells> cube_;
  std::array<gdi::PALETTEENTRY, 256> entries_{};
};

class PaletteSourceList {
 public:
  // Flag bits.
  static constexpr uint16_t kHasPrimary = 1;
  static constexpr uint16_t kPrimaryAlone = 2;
  static constexpr uint16_t kRebuild = 4;
  static constexpr uint16_t kOwned = 8;
  // Sources past this many take no part in a merge.
  static constexpr int kMergedSources = 31;
  static constexpr int kStaticColors = 20;

  // With `withDefault`, the library-wide default palette (when set) becomes the primary.
  explicit PaletteSourceList(bool withDefault = false);
  ~PaletteSourceList();
  PaletteSourceList(const PaletteSourceList&) = delete;
  PaletteSourceList& operator=(const PaletteSourceList&) = delete;

  void AddPalette(gdi::HPALETTE palette);
  // The first source made from the handle goes.
  void RemovePalette(gdi::HPALETTE palette);
  // A renderer with a palette of its own adds it, under itself as the key.
  void AddRenderer(DeviceRenderer* renderer);
  void RemoveByKey(const DeviceRenderer* key);
  // The primary palette (none: no primary), used alone or merged first.
  void SetPrimary(gdi::HPALETTE palette, bool alone);

  // The logical palette, rebuilt after any change: none without sources; the first source's own
  // palette when it is the only one or the primary is alone; else a merged palette owned by the
  // list. Every renderer source hears of a rebuilt palette.
  gdi::HPALETTE GetPalette();

  uint16_t Flags() const { return flags_; }
  uint16_t SourceCount() const { return static_cast<uint16_t>(sources_.size()); }

 private:
  void Changed() { flags_ |= kRebuild; }
  gdi::HPALETTE Merge() const;

  std::list<PaletteSource> sources_;
  gdi::HPALETTE palette_ = 0;
  uint16_t flags_ = 0;
};

// The library-wide default palette that window devices made later take as their primary.
void SetDefaultPaletteSource(gdi::HPALETTE palette, bool alone);
gdi::HPALETTE DefaultPaletteSource(bool* alone = nullptr);

}  // namespace vm
