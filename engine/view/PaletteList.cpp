// The palette sources of a window.
#include "view/PaletteList.h"

#include <algorithm>

namespace vm {

namespace {

const LogPalette*& DefaultSlot() {
  static const LogPalette* palette = nullptr;
  return palette;
}

// The default source's key: its palette is read when asked, so a later setting counts.
const int kDefaultKey = 0;

}  // namespace

const LogPalette* DefaultPalette() { return DefaultSlot(); }

void SetDefaultPalette(const LogPalette* palette) { DefaultSlot() = palette; }

void PaletteList::Add(const void* key, const LogPalette* palette) {
  if (!Holds(key)) sources_.push_back({key, palette});
}

void PaletteList::Remove(const void* key) {
  std::erase_if(sources_, [key](const Source& source) { return source.key == key; });
}

void PaletteList::AddDefault() { Add(&kDefaultKey, nullptr); }

const LogPalette* PaletteList::Current() const {
  for (const Source& source : sources_) {
    const LogPalette* palette = source.key == &kDefaultKey ? DefaultPalette() : source.palette;
    if (palette) return palette;
  }
  return nullptr;
}

bool PaletteList::Holds(const void* key) const {
  return std::any_of(sources_.begin(), sources_.end(),
                     [key](const Source& source) { return source.key == key; });
}

}  // namespace vm
