// The installed font families, engine-wide: made and freed at their steps of library load and
// unload, filled when the library attaches.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vm {

namespace gdi {
struct FontFamilyInfo;
}

struct FontFamily {
  std::string face;
  uint8_t charset = 0;
  uint8_t pitchAndFamily = 0;
};

// Enumerating the installed families starts the font system (its configuration and caches: tens
// of milliseconds and megabytes), which a process that never lays out text does without: after
// Rebuild the installed families are enumerated when the list is first read. The fixed-metric
// source, which needs no font system, is listed at once.
class FontFamilyList {
 public:
  // Empties the list and enumerates the families of the font source in force now, each face once.
  void Rebuild();
  int RebuildCount() const { return rebuilds_; }
  // The first family whose face equals the given one without regard to case, or none.
  const FontFamily* Find(const char* face) const;
  const std::vector<FontFamily>& Families() const;

 private:
  void Fill(const std::vector<gdi::FontFamilyInfo>& infos) const;
  void FillIfPending() const;

  mutable std::vector<FontFamily> families_;
  mutable std::atomic<bool> pending_{false};  // the installed families are still to enumerate
  mutable std::mutex fillLock_;
  int rebuilds_ = 0;
};

// The engine-wide list; null outside the library's life.
FontFamilyList* FontFamilies();
void FontFamiliesCreate();
void FontFamiliesDestroy();

}  // namespace vm
