// Palette sources and their merge.
#include "view/PaletteSourceList.h"

#include <algorithm>
#include <vector>

#include "layout/DeviceRenderer.h"

namespace vm {

namespace {

// The twenty colours all differ, so a merge gives them entries 0 to 19 and leaves 236 for the
// sources.
constexpr gdi::PALETTEENTRY kStatic[PaletteSourceList::kStaticColors] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// A list reads these values once, in its constructor, so a later setting does not reach lists that
// already exist.
struct DefaultSource {
  gdi::HPALETTE palette = 0;
  bool alone = false;
};

DefaultSource& Default() {
  static DefaultSource source;
  return source;
}

// The merged palette under construction: entries chained per cube cell for the duplicate test.
class MergedPalette {
 public:
  MergedPalette() { cube_.fill(PaletteSource::kNone); }
  bool Full() const { return entries_.size() >= 256; }
  // Looks for a duplicate only in the colour's own cell. {192, 220, 192} and {255, 255, 255} both
  // fall in cell 3 * 16 + 3 * 4 + 3 = 63, so the walk must compare whole channels.
  void Add(const gdi::PALETTEENTRY& color) {
    if (Full()) return;
    const int cell = PaletteSource::Cell(color);
    for (uint8_t at = cube_[cell]; at != PaletteSource::kNone; at = links_[at]) {
      const gdi::PALETTEENTRY& seen = entries_[at];
      if (seen.peRed == color.peRed && seen.peGreen == color.peGreen && seen.peBlue == color.peBlue) return;
    }
    // Entry 255 is the last there can be: nothing ever links to it.
    links_[entries_.size()] = cube_[cell];
    // As the 256th entry this stores 255, which reads as an empty cell; by then Full() turns every
    // further colour away before the lookup.
    cube_[cell] = static_cast<uint8_t>(entries_.size());
    // The flags are cleared because a source's peFlags holds a chain index, which must not reach
    // CreatePalette.
    entries_.push_back({color.peRed, color.peGreen, color.peBlue, 0});
  }
  gdi::HPALETTE Create() const {
    return gdi::CreatePalette(gdi::kPaletteVersion, entries_.data(), static_cast<int>(entries_.size()));
  }

 private:
  std::vector<gdi::PALETTEENTRY> entries_;
  std::array<uint8_t, PaletteSource::kCells> cube_;
  std::array<uint8_t, 256> links_{};
};

}  // namespace

PaletteSource::PaletteSource(gdi::HPALETTE palette, DeviceRenderer* key) : palette_(palette), key_(key) {
  cube_.fill(kNone);
  const unsigned total = std::min(gdi::GetPaletteEntries(palette, 0, 0, nullptr), 256u);
  // On failure count_ stays 0 and every cell kNone, so a merge takes nothing from this source.
  if (total == 0 || gdi::GetPaletteEntries(palette, 0, total, entries_.data()) != total) return;
  count_ = static_cast<uint16_t>(total);
  for (int i = 0; i < count_; ++i) {
    const int cell = Cell(entries_[i]);
    // Overwrites the palette's own flags with the link. If entries 3 and 9 share a cell, the cell
    // holds 9, entry 9 links to 3, and entry 3 ends the chain with kNone.
    entries_[i].peFlags = cube_[cell];
    cube_[cell] = static_cast<uint8_t>(i);
  }
  if (count_ == 256) {
    // 255 is a real index here: empty cells take an entry that never heads its cell instead.
    for (int i = 0; i < count_; ++i) {
      // A link names an entry that another one follows, so it cannot head a cell. One is always
      // found: 256 entries in 64 cells must share.
      if (entries_[i].peFlags != kNone) {
        fallback_ = entries_[i].peFlags;
        break;
      }
    }
    // Entry 255 heads its cell, so that cell's 255 is an index and must not be replaced.
    const int lastCell = Cell(entries_[255]);
    for (int cell = 0; cell < kCells; ++cell)
      if (cube_[cell] == kNone && cell != lastCell) cube_[cell] = fallback_;
  }
}

PaletteSourceList::PaletteSourceList(bool withDefault) {
  if (withDefault && Default().palette) SetPrimary(Default().palette, Default().alone);
}

PaletteSourceList::~PaletteSourceList() {
  // Only a merged palette belongs to the list; a source's handle is borrowed.
  if (flags_ & kOwned) gdi::DeleteObject(palette_);
}

void PaletteSourceList::AddPalette(gdi::HPALETTE palette) {
  sources_.emplace_back(palette);
  Changed();
}

void PaletteSourceList::RemovePalette(gdi::HPALETTE palette) {
  auto at = std::find_if(sources_.begin(), sources_.end(),
                         [palette](const PaletteSource& source) { return source.Palette() == palette; });
  if (at == sources_.end()) return;
  // Without this the next source would pass for the primary: it could be used alone, and
  // SetPrimary would drop it.
  if (at == sources_.begin() && (flags_ & kHasPrimary)) flags_ &= static_cast<uint16_t>(~(kHasPrimary | kPrimaryAlone));
  sources_.erase(at);
  Changed();
}

void PaletteSourceList::AddRenderer(DeviceRenderer* renderer) {
  if (!renderer) return;
  if (const gdi::HPALETTE palette = renderer->Palette()) {
    sources_.emplace_back(palette, renderer);
    Changed();
  }
}

// Needs no care for the primary flags: SetPrimary makes its source without a key, so it cannot
// match here.
void PaletteSourceList::RemoveByKey(const DeviceRenderer* key) {
  auto at = std::find_if(sources_.begin(), sources_.end(),
                         [key](const PaletteSource& source) { return source.Key() && source.Key() == key; });
  if (at == sources_.end()) return;
  sources_.erase(at);
  Changed();
}

// The primary is always the front source while kHasPrimary is set. A null palette only removes the
// old one.
void PaletteSourceList::SetPrimary(gdi::HPALETTE palette, bool alone) {
  if (flags_ & kHasPrimary) {
    sources_.pop_front();
    flags_ &= static_cast<uint16_t>(~(kHasPrimary | kPrimaryAlone));
    Changed();
  }
  if (!palette) return;
  flags_ |= kHasPrimary;
  if (alone) flags_ |= kPrimaryAlone;
  sources_.emplace_front(palette);
  Changed();
}

gdi::HPALETTE PaletteSourceList::GetPalette() {
  if (!(flags_ & kRebuild)) return palette_;
  // Cleared before the renderers are told, so a GetPalette call from PaletteChanged returns the
  // new handle at once.
  flags_ &= static_cast<uint16_t>(~kRebuild);
  if (flags_ & kOwned) {
    gdi::DeleteObject(palette_);
    flags_ &= static_cast<uint16_t>(~kOwned);
  }
  palette_ = 0;
  if (!sources_.empty()) {
    if (sources_.size() == 1 || (flags_ & kPrimaryAlone)) {
      palette_ = sources_.front().Palette();
    } else {
      // A failed merge leaves 0 without kOwned, and it is not tried again until the sources
      // change.
      palette_ = Merge();
      if (palette_) flags_ |= kOwned;
    }
  }
  for (const PaletteSource& source : sources_)
    if (source.Key()) source.Key()->PaletteChanged(palette_);
  return palette_;
}

gdi::HPALETTE PaletteSourceList::Merge() const {
  MergedPalette merged;
  for (const gdi::PALETTEENTRY& color : kStatic) merged.Add(color);
  std::vector<const PaletteSource*> taking;
  for (const PaletteSource& source : sources_) {
    if (static_cast<int>(taking.size()) == kMergedSources) break;
    taking.push_back(&source);
  }
  size_t first = 0;
  // The primary gives its colours in index order before any other source, then stays out of the
  // rounds below.
  if ((flags_ & kHasPrimary) && !taking.empty()) {
    const PaletteSource& primary = *taking.front();
    for (int i = 0; i < primary.Count() && !merged.Full(); ++i) merged.Add(primary.Entry(i));
    first = 1;
  }
  // Each source walks a copy of its cube: a cell yields its current entry and moves down its
  // chain, marked with the source's fallback once the chain ends.
  std::vector<std::array<uint8_t, PaletteSource::kCells>> cubes;
  for (size_t i = first; i < taking.size(); ++i) cubes.push_back(taking[i]->Cube());
  bool moved = true;
  // Each round takes at most one entry per cell from each source. For the chain 9 to 3, the first
  // round adds entry 9 and moves the cell to 3; the second adds entry 3 and marks the cell
  // finished. A round in which no cell moves down is the last.
  while (moved && !merged.Full()) {
    moved = false;
    for (size_t s = 0; s < cubes.size() && !merged.Full(); ++s) {
      const PaletteSource& source = *taking[first + s];
      for (int cell = 0; cell < PaletteSource::kCells && !merged.Full(); ++cell) {
        const uint8_t current = cubes[s][cell];
        if (current == source.Fallback() || current >= source.Count()) continue;
        merged.Add(source.Entry(current));
        const uint8_t next = source.Entry(current).peFlags;
        if (next == PaletteSource::kNone) {
          cubes[s][cell] = source.Fallback();
        } else {
          cubes[s][cell] = next;
          moved = true;
        }
      }
    }
  }
  return merged.Create();
}

void SetDefaultPaletteSource(gdi::HPALETTE palette, bool alone) {
  Default().palette = palette;
  Default().alone = alone;
}

gdi::HPALETTE DefaultPaletteSource(bool* alone) {
  if (alone) *alone = Default().alone;
  return Default().palette;
}

}  // namespace vm
