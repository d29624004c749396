// The format cache.
#include "layout/FormatCache.h"

#include "layout/CharFormat.h"
#include "layout/Zoom.h"

namespace vm {

// Shares character formats between equal derivations. Lookup picks a bucket from the two
// addresses, compares all five parts of the key along its chain and makes a format on a miss. The
// entries belong to made_, in order of making, while the buckets and next links merely point to
// them.
FormatCache::FormatCache() : buckets_(kBuckets, nullptr) {}

FormatCache::~FormatCache() {
  for (const auto& entry : made_) {
    entry->format->Release();
    if (entry->parent) entry->parent->Release();
  }
}

uint32_t FormatCache::BucketOf(const Format* style, const CharFormat* parent) {
  auto parentId = reinterpret_cast<uintptr_t>(parent);
  auto styleId = reinterpret_cast<uintptr_t>(style);
  // The sum of the remainders is at most 13716 + 19936 = 33652, so the narrowing loses nothing.
  return static_cast<uint32_t>((parentId % 13717 + styleId % 19937) % kBuckets);
}

CharFormat* FormatCache::Lookup(const Format* style, CharFormat* parent) {
  uint32_t bucket = BucketOf(style, parent);
  // The sizes a format holds are scaled when it is made.
  const int16_t zoom = CurrentZoom();
  const uint16_t minSize = MinFontSize();
  const uint16_t maxSize = MaxFontSize();
  for (Entry* entry = buckets_[bucket]; entry; entry = entry->next) {
    if (entry->style == style && entry->parent == parent && entry->zoom == zoom && entry->minSize == minSize &&
        entry->maxSize == maxSize)
      return entry->format->AddRef();
  }
  auto* format = new CharFormat(style, parent);
  auto entry = std::make_unique<Entry>(
      Entry{style, parent ? parent->AddRef() : nullptr, zoom, minSize, maxSize, format, buckets_[bucket]});
  buckets_[bucket] = entry.get();
  made_.push_back(std::move(entry));
  if (format->FontColorName() || format->ShadowColorName()) ++colorCount_;
  // The entry keeps the use the format was made with; the caller gets a second one.
  return format->AddRef();
}

}  // namespace vm
