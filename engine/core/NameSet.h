// Sets of names: hash records holding a private copy of a name, in a table that owns them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/HashTable.h"

namespace vm {

class NameEntry : public HashRecord {
 public:
  explicit NameEntry(std::string_view name) : name_(name) {}

  const char* Name() const { return name_.c_str(); }
  size_t NameLength() const { return name_.size(); }

  const char* KeyText() const override { return name_.data(); }
  size_t KeyLength() const override { return name_.size(); }

 private:
  std::string name_;
};

// An owning table of NameEntry records (or records derived from it); its creator picks the
// bucket count.
class NameSet : public OwningHashTable {
 public:
  explicit NameSet(int bucketCount) : OwningHashTable(bucketCount) {}

  NameEntry* Find(std::string_view name) const {
    return static_cast<NameEntry*>(HashTable::Find(name.data(), name.size()));
  }
};

// Adds a copy of name unless an equal name is present; answers the entry in the set either way.
NameEntry* NameSetAdd(NameSet& set, std::string_view name);
// The entry with this name, or none.
NameEntry* NameSetFind(const NameSet& set, std::string_view name);

}  // namespace vm
