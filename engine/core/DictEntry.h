// Small name-to-text dictionaries (the generated-text code keeps its variables in one).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/NameSet.h"

namespace vm {

// A name and a private copy of its value text, or no value.
class DictEntry : public NameEntry {
 public:
  DictEntry(std::string_view name, const char* value) : NameEntry(name) {
    if (value) value_ = value;
  }
  // The value text, or none.
  const char* Value() const { return value_ ? value_->c_str() : nullptr; }

 private:
  std::optional<std::string> value_;
};

// A table that owns its DictEntry records.
class Dictionary : public OwningHashTable {
 public:
  explicit Dictionary(int bucketCount) : OwningHashTable(bucketCount) {}
};

// The entry for name. An existing entry is answered unchanged (its value is never replaced);
// otherwise a new one with copies of name and value (none when value is none) is added.
DictEntry* DictDefine(Dictionary& dict, std::string_view name, const char* value);
// The value of name, or none when the name is absent or has no value.
const char* DictLookup(const Dictionary& dict, std::string_view name);

}  // namespace vm
