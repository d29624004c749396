// The colours a formatting run names, collected for the views that realise them: a set of RGB
// triples without repeats, and the palette built from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/HashTable.h"

namespace vm {

class FormatCache;
class DisplayNode;

struct PaletteRgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  bool operator==(const PaletteRgb&) const = default;
};

// The colours of a display, in the set's order.
struct Palette {
  std::vector<PaletteRgb> colors;
  uint32_t Count() const { return static_cast<uint32_t>(colors.size()); }
};

// Triples keyed by their three bytes. The 32 buckets and the engine hash are kept: the walk
// order reaches the host through the views' palettes.
class PaletteSet {
 public:
  static constexpr int kBuckets = 32;

  PaletteSet() : table_(kBuckets) {}

  // The colour the context's table gives the name; nothing without a context.
  void AddColor(const char* name);
  void AddRgb(PaletteRgb rgb);
  size_t Count() const { return table_.RecordCount(); }
  // The set's triples in walk order; none when the set is empty.
  std::unique_ptr<Palette> MakePalette() const;

 private:
  class PaletteColor;
  OwningHashTable table_;
};

// The font and shadow colours of the cached formats, taken in the order the formats were made,
// then the page colours of the display's nodes; with no display only the formats count.
std::unique_ptr<Palette> BuildPalette(const FormatCache& formats, DisplayNode* display);

}  // namespace vm
