// Keyword tables indexed by code.
#include "sgml/model/IndexedKeywordTable.h"

#include <cstdint>

namespace vm {

// Fills a keyword table from an array, so three texts give six buckets and entries with codes 1
// and 2.
IndexedKeywordTable::IndexedKeywordTable(std::span<const char* const> texts)
    : KeywordTable(static_cast<int>(texts.size() * 2), {}) {
  for (size_t i = 1; i < texts.size(); ++i) {
    Insert(std::make_unique<KeywordEntry>(texts[i], static_cast<int32_t>(i)));
  }
}

}  // namespace vm
