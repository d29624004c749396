// A navigator body's groups by qualifier, for finding a group without walking the body's list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vm {

class TocQualGroup;

// Open addressing over (hash, group) slots, linear probing, at most half full. A body may hold
// tens of thousands of groups, each new one looked up before it is made: a lookup of an absent
// qualifier reads one run of the array, and growing rehashes from the stored hashes without
// visiting the groups. Only a hash match reads the group's qualifier. A group's key is its
// qualifier, a missing one as empty; the index holds one group per key and does not own them.
class TocGroupIndex {
 public:
  TocQualGroup* Find(std::string_view qualifier) const;
  // The group's key must be absent.
  void Insert(TocQualGroup* group);
  void Erase(TocQualGroup* group);

 private:
  struct Slot {
    uint64_t hash = 0;
    TocQualGroup* group = nullptr;  // none: free
  };

  static uint64_t HashOf(std::string_view qualifier);
  static std::string_view KeyOf(const TocQualGroup* group);
  // The slot holding that key, or the free slot that ends its run.
  size_t Probe(std::string_view qualifier, uint64_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two in size, or empty
  size_t count_ = 0;
};

}  // namespace vm
