// The installed font families, and the screen font cache, both engine-wide.
//
// Placeholders: made and freed at their steps of library load and unload. Rebuild enumerates
// nothing until fonts exist.
#pragma once

namespace vm {

class FontFamilyList {
 public:
  // Enumerates the installed font families anew.
  void Rebuild();
  int RebuildCount() const { return rebuilds_; }

 private:
  int rebuilds_ = 0;
};

class GdiFontCache {};

// The engine-wide objects; null outside the library's life.
FontFamilyList* FontFamilies();
void FontFamiliesCreate();
void FontFamiliesDestroy();

}  // namespace vm
