// Keyword tables: map a tokenizer's keywords to small integer codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/NameSet.h"

namespace vm {

class KeywordEntry : public NameEntry {
 public:
  KeywordEntry(std::string_view keyword, int32_t code) : NameEntry(keyword), code_(code) {}
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

// One line of a tokenizer's static keyword list.
struct KeywordDef {
  const char* text;
  int32_t code;
};

// Built once from a static keyword list. Lookups are exact and case-sensitive; a tokenizer of a
// case-blind language upper-cases its token first.
class KeywordTable : public NameSet {
 public:
  // A keyword listed twice keeps its first code.
  KeywordTable(int bucketCount, std::span<const KeywordDef> keywords);

  // The code of the length bytes at text, or 0 when they are no keyword. A keyword stored with
  // code 0 is therefore indistinguishable from an absent one.
  int32_t Code(const char* text, size_t length) const;
  int32_t Code(std::string_view text) const { return Code(text.data(), text.size()); }
};

}  // namespace vm
