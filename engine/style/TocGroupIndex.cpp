// The groups of a navigator body by qualifier.
#include "style/TocGroupIndex.h"

#include "core/HashTable.h"
#include "style/TocBody.h"

namespace vm {

// Files groups under a hash of their qualifier text. Storing, finding and erasing share one hash
// and one key rule, so a missing qualifier and an empty one meet at the same entry.
uint64_t TocGroupIndex::HashOf(std::string_view qualifier) {
  return HashMixValue(qualifier.data(), qualifier.size());
}

std::string_view TocGroupIndex::Keys::KeyOf(const TocQualGroup* group) {
  const char* qualifier = group->Qualifier();
  return qualifier ? std::string_view(qualifier) : std::string_view();
}

TocQualGroup* TocGroupIndex::Find(std::string_view qualifier) const {
  return groups_.Find(qualifier, HashOf(qualifier));
}

void TocGroupIndex::Insert(TocQualGroup* group) { groups_.Insert(group, HashOf(Keys::KeyOf(group))); }

// The key is read from the group itself, which must still exist here.
void TocGroupIndex::Erase(TocQualGroup* group) { groups_.Erase(group, HashOf(Keys::KeyOf(group))); }

}  // namespace vm
