// Sets of names.
#include "core/NameSet.h"

namespace vm {

// Looks the name up before allocating, so adding an equal name again returns the present entry and
// changes nothing.
NameEntry* NameSetAdd(NameSet& set, std::string_view name) {
  if (NameEntry* present = set.Find(name)) return present;
  auto* entry = new NameEntry(name);
  set.Insert(entry);
  return entry;
}

NameEntry* NameSetFind(const NameSet& set, std::string_view name) { return set.Find(name); }

}  // namespace vm
