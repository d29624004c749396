// A set of tags: the elements a walk over entries or boxes collects, in order, for printing or
// for the host. Each entry keeps two elements and designates one of them.
#pragma once

#include <memory>

#include "core/NodeList.h"

namespace vm {

class ElemNode;

class TagSetEntry : public ListNode {
 public:
  TagSetEntry(ElemNode* first, ElemNode* second, int flag)
      : first_(first), second_(second), flag_(flag) {}

  // The second element when the entry's flag is set, else the first.
  ElemNode* Element() const { return flag_ ? second_ : first_; }
  ElemNode* First() const { return first_; }
  ElemNode* Second() const { return second_; }
  int Flag() const { return flag_; }

 private:
  ElemNode* first_;
  ElemNode* second_;
  int flag_;
};

class TagSet {
 public:
  void Append(ElemNode* first, ElemNode* second, int flag) {
    entries_.Append(new TagSetEntry(first, second, flag));
  }
  // A new entry before `at` (none: at the end).
  void InsertBefore(TagSetEntry* at, ElemNode* first, ElemNode* second, int flag) {
    if (!at) return Append(first, second, flag);
    entries_.InsertBefore(at, new TagSetEntry(first, second, flag));
  }
  // Unlinks and deletes the entry.
  void Remove(TagSetEntry* entry) {
    entries_.Remove(entry);
    delete entry;
  }
  void Clear() { entries_.DeleteAll(); }
  int Count() const {
    int count = 0;
    for (TagSetEntry* entry = First(); entry; entry = Next(entry)) ++count;
    return count;
  }
  TagSetEntry* First() const { return static_cast<TagSetEntry*>(entries_.First()); }
  TagSetEntry* Next(const TagSetEntry* entry) const {
    return entry ? static_cast<TagSetEntry*>(entry->ListNode::Next()) : nullptr;
  }
  bool IsEmpty() const { return entries_.IsEmpty(); }

 private:
  NodeList entries_;
};

// A new set with a copy of every entry, both elements and the flag.
inline std::unique_ptr<TagSet> CopyTagSet(const TagSet& set) {
  auto copy = std::make_unique<TagSet>();
  for (TagSetEntry* entry = set.First(); entry; entry = set.Next(entry))
    copy->Append(entry->First(), entry->Second(), entry->Flag());
  return copy;
}

}  // namespace vm
