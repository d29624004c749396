// Keyword tables filled from an array of texts whose index is the keyword's code.
#pragma once

#include <span>

#include "core/KeywordTable.h"

namespace vm {

// Holds texts[i] with code i for every i from 1 on, in texts.size() * 2 buckets. Entry 0 is
// never entered: it names what an unknown word stands for, and Code answers 0 for those anyway.
class IndexedKeywordTable : public KeywordTable {
 public:
  explicit IndexedKeywordTable(std::span<const char* const> texts);
};

}  // namespace vm
