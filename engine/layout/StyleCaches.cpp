// The cache part of the drawing level.
#include "layout/StyleCaches.h"

#include "layout/DrawingLevel.h"

namespace vm {

void PushStyleCaches() { PushStyleCachesLevel(); }

void PopStyleCaches() { PopLevel(LevelKind::kStyleCaches); }

FormatCache* CurrentFormatCache() { return CurrentLevel().formats; }

MergeCache* CurrentMergeCache() { return CurrentLevel().merges; }

}  // namespace vm
