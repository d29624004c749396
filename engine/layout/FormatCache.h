// Formats derived during one formatting run, keyed by the identities of (style, parent format)
// and by the zoom and size limits in force, so equal derivations share one record and a format
// scaled for one pass (a contents list's) is never reused by a pass at another scale.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vm {

class CharFormat;
class Format;

class FormatCache {
 public:
  static constexpr uint32_t kBuckets = 511;

  FormatCache();
  // Every entry gives back its format and its parent.
  ~FormatCache();
  FormatCache(const FormatCache&) = delete;
  FormatCache& operator=(const FormatCache&) = delete;

  // The format of the style (or none: a copy of the parent) over the parent, with one use for
  // the caller.
  CharFormat* Lookup(const Format* style, CharFormat* parent);
  // Formats that name a font or a shadow colour.
  uint32_t ColorCount() const { return colorCount_; }
  size_t EntryCount() const { return made_.size(); }
  // The cached formats in the order they were made (a walk that no address can reorder).
  template <typename Visit>
  void ForEachFormat(Visit visit) const {
    for (const auto& entry : made_) visit(*entry->format);
  }

 private:
  struct Entry {
    const Format* style;
    CharFormat* parent;  // one use held, so no later format can take its address
    int16_t zoom;
    uint16_t minSize;
    uint16_t maxSize;
    CharFormat* format;  // one use held
    Entry* next;
  };
  static uint32_t BucketOf(const Format* style, const CharFormat* parent);

  std::vector<Entry*> buckets_;
  std::vector<std::unique_ptr<Entry>> made_;
  uint32_t colorCount_ = 0;
};

}  // namespace vm
