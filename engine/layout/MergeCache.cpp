// The merge cache.
#include "layout/MergeCache.h"

#include "style/StyleFormat.h"

namespace vm {

// Builds one merged StyleFormat for each pair of style pointers and returns that same record on
// later lookups. The pair's addresses pick a chain in buckets_, whose raw links point into entries
// owned by made_.
MergeCache::MergeCache() : buckets_(kBuckets, nullptr) {}

MergeCache::~MergeCache() = default;

StyleFormat* MergeCache::Lookup(const StyleFormat* style, const StyleFormat* qualified) {
  auto qualifiedId = reinterpret_cast<uintptr_t>(qualified);
  auto styleId = reinterpret_cast<uintptr_t>(style);
  auto bucket = static_cast<uint32_t>((qualifiedId % 13717 + styleId % 19937) % kBuckets);
  for (Entry* entry = buckets_[bucket]; entry; entry = entry->next) {
    if (entry->style == style && entry->qualified == qualified) return entry->merged.get();
  }
  auto merged = std::make_unique<StyleFormat>();
  // The style is merged first so the qualified style's properties win; a null on either side adds
  // nothing.
  if (style) merged->MergeFrom(*style);
  if (qualified) merged->MergeFrom(*qualified);
  made_.push_back(std::make_unique<Entry>(Entry{style, qualified, std::move(merged), buckets_[bucket]}));
  buckets_[bucket] = made_.back().get();
  return made_.back()->merged.get();
}

}  // namespace vm
