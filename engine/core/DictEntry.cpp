// Small name-to-text dictionaries.
#include "core/DictEntry.h"

namespace vm {

// The casts down from HashRecord hold only while nothing but DictEntry records is inserted; Find
// comes before Insert, so a second definition of a name adds no second record.
DictEntry* DictDefine(Dictionary& dict, std::string_view name, const char* value) {
  if (HashRecord* present = dict.Find(name.data(), name.size())) return static_cast<DictEntry*>(present);
  auto* entry = new DictEntry(name, value);
  dict.Insert(entry);
  return entry;
}

const char* DictLookup(const Dictionary& dict, std::string_view name) {
  const HashRecord* entry = dict.Find(name.data(), name.size());
  return entry ? static_cast<const DictEntry*>(entry)->Value() : nullptr;
}

}  // namespace vm
