// A First/Next walk over a table and then, optionally, a second one.
#pragma once

#include "core/HashTable.h"

namespace vm {

// For objects that offer their callers a First/Next walk (a DTD over its element types, a
// document over its entities): the place lives here, in the object that offers the walk, never
// in the tables. A DTD or document parsed against a snapshot walks its own table, then the
// snapshot's. The current record may be removed before Next.
class ChainedWalk {
 public:
  HashRecord* First(const HashTable& first, const HashTable* then) {
    at_ = first.begin();
    then_ = then;
    return Settle();
  }
  HashRecord* Next() {
    if (*at_) ++at_;
    return Settle();
  }

 private:
  HashRecord* Settle() {
    if (!*at_ && then_) {
      at_ = then_->begin();
      then_ = nullptr;
    }
    return *at_;
  }

  HashTable::Iterator at_;
  const HashTable* then_ = nullptr;
};

}  // namespace vm
