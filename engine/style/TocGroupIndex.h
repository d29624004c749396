// A navigator body's groups by qualifier, for finding a group without walking the body's list.
#pragma once

#include <string_view>

#include "core/ProbedIndex.h"

namespace vm {

class TocQualGroup;

// A body may hold tens of thousands of groups, each new one looked up before it is made. A
// group's key is its qualifier, a missing one as empty; the index holds one group per key and
// does not own them.
class TocGroupIndex {
 public:
  TocQualGroup* Find(std::string_view qualifier) const;
  // The group's key must be absent.
  void Insert(TocQualGroup* group);
  void Erase(TocQualGroup* group);

 private:
  struct Keys {
    static std::string_view KeyOf(const TocQualGroup* group);
  };
  static uint64_t HashOf(std::string_view qualifier);

  ProbedIndex<TocQualGroup, Keys> groups_;
};

}  // namespace vm
