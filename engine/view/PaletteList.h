// The palette sources of one window: the renderers placed on it, the view, and the engine's
// default source. The list yields the logical palette the window realises, or none.
//
// Merging several sources into one palette comes with the palettes' own code; until then the
// first source that has a palette gives it, and the default source has none unless a test sets
// one.
#pragma once

#include <cstdint>
#include <vector>

namespace vm {

struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
  bool operator==(const PaletteEntry&) const = default;
};

struct LogPalette {
  static constexpr uint16_t kVersion = 0x300;
  uint16_t version = kVersion;
  std::vector<PaletteEntry> entries;
};

class PaletteList {
 public:
  // Adds a source under its key (a key already there keeps its first palette).
  void Add(const void* key, const LogPalette* palette);
  void Remove(const void* key);
  // The engine's default source.
  void AddDefault();
  // The palette to realise, or none.
  const LogPalette* Current() const;
  bool Holds(const void* key) const;

 private:
  struct Source {
    const void* key;
    const LogPalette* palette;  // borrowed from its source
  };
  std::vector<Source> sources_;
};

// The palette of the engine's default source: none unless set (tests set one).
const LogPalette* DefaultPalette();
void SetDefaultPalette(const LogPalette* palette);

}  // namespace vm
