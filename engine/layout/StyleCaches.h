// The format and merge caches of the formatting run under way, with the pairs of the runs it
// interrupted saved beneath. Runs nest at most eight deep; a deeper run keeps using the
// enclosing pair.
#pragma once

#include <cstddef>

namespace vm {

class FormatCache;
class MergeCache;

inline constexpr size_t kMaxSavedStyleCaches = 8;

// Saves the current pair and installs a new, empty one; with eight pairs saved already it shows
// internal error 17 and changes nothing.
void PushStyleCaches();
// Deletes the current pair and restores the saved one. The pop that matches a refused push
// leaves the pair in force alone.
void PopStyleCaches();
// The current pair; none outside a run.
FormatCache* CurrentFormatCache();
MergeCache* CurrentMergeCache();
size_t SavedStyleCacheCount();

// A push that pops on every way out of its scope.
class ScopedStyleCaches {
 public:
  ScopedStyleCaches() { PushStyleCaches(); }
  ~ScopedStyleCaches() { PopStyleCaches(); }
  ScopedStyleCaches(const ScopedStyleCaches&) = delete;
  ScopedStyleCaches& operator=(const ScopedStyleCaches&) = delete;
};

}  // namespace vm
