// The format and merge caches of the formatting run under way, a part of the drawing level
// (DrawingLevel.h): a run installs a new, empty pair and its end brings back the pair of the
// run it interrupted. Runs nest at most eight deep; a deeper run keeps using the enclosing pair.
#pragma once

namespace vm {

class FormatCache;
class MergeCache;

// Saves the level in force and installs a new, empty pair; with eight pairs pushed already it
// shows internal error 17 and changes nothing.
void PushStyleCaches();
// Deletes the current pair and restores the saved one. The pop that matches a refused push
// leaves the pair in force alone.
void PopStyleCaches();
// The current pair; none outside a run.
FormatCache* CurrentFormatCache();
MergeCache* CurrentMergeCache();

// A push that pops on every way out of its scope.
class ScopedStyleCaches {
 public:
  ScopedStyleCaches() { PushStyleCaches(); }
  ~ScopedStyleCaches() { PopStyleCaches(); }
  ScopedStyleCaches(const ScopedStyleCaches&) = delete;
  ScopedStyleCaches& operator=(const ScopedStyleCaches&) = delete;
};

}  // namespace vm
