// Merged style records of one formatting run: a style with the qualified variant that applies,
// keyed by the identities of the two, built once and kept while the cache lives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vm {

class StyleFormat;

class MergeCache {
 public:
  static constexpr uint32_t kBuckets = 511;

  MergeCache();
  ~MergeCache();
  MergeCache(const MergeCache&) = delete;
  MergeCache& operator=(const MergeCache&) = delete;

  // The style's set properties with the qualified style's over them. The record belongs to the
  // cache; its numbering counter starts at 0 and lives as long as the cache.
  StyleFormat* Lookup(const StyleFormat* style, const StyleFormat* qualified);
  size_t EntryCount() const { return made_.size(); }

 private:
  struct Entry {
    const StyleFormat* style;
    const StyleFormat* qualified;
    std::unique_ptr<StyleFormat> merged;
    Entry* next;
  };

  std::vector<Entry*> buckets_;
  std::vector<std::unique_ptr<Entry>> made_;
};

}  // namespace vm
