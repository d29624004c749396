// The installed font families, engine-wide: made and freed at their steps of library load and
// unload, filled when the library attaches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

struct FontFamily {
  std::string face;
  uint8_t charset = 0;
  uint8_t pitchAndFamily = 0;
};

class FontFamilyList {
 public:
  // Empties the list and enumerates the installed families again, each face once.
  void Rebuild();
  int RebuildCount() const { return rebuilds_; }
  // The first family whose face equals the given one without regard to case, or none.
  const FontFamily* Find(const char* face) const;
  const std::vector<FontFamily>& Families() const { return families_; }

 private:
  std::vector<FontFamily> families_;
  int rebuilds_ = 0;
};

// The engine-wide list; null outside the library's life.
FontFamilyList* FontFamilies();
void FontFamiliesCreate();
void FontFamiliesDestroy();

}  // namespace vm
