// Keyword tables.
#include "core/KeywordTable.h"

namespace vm {

// Copies each keyword of a list into an owned entry with its code, so a lookup answers that code,
// or 0 on a miss.
KeywordTable::KeywordTable(int bucketCount, std::span<const KeywordDef> keywords) : NameSet(bucketCount) {
  for (const KeywordDef& k : keywords) Insert(std::make_unique<KeywordEntry>(k.text, k.code));
}

int32_t KeywordTable::Code(const char* text, size_t length) const {
  const HashRecord* entry = HashTable::Find(text, length);
  return entry ? static_cast<const KeywordEntry*>(entry)->Code() : 0;
}

}  // namespace vm
