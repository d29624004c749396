// Walks over a table and then, optionally, a second one: a First/Next walk for objects that
// offer one, and a range for the others.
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

// The records of a table, then of a second one (none: the first alone), as T, for range-for.
template <typename T>
class ChainedRange {
 public:
  class Iterator {
   public:
    Iterator() = default;
    Iterator(HashTable::Iterator at, const HashTable* then) : at_(at), then_(then) { Settle(); }
    T* operator*() const { return static_cast<T*>(*at_); }
    Iterator& operator++() {
      ++at_;
      Settle();
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    void Settle() {
      if (!*at_ && then_) {
        at_ = then_->begin();
        then_ = nullptr;
      }
    }
    HashTable::Iterator at_;
    const HashTable* then_ = nullptr;
  };

  ChainedRange(const HashTable& first, const HashTable* then) : first_(first), then_(then) {}
  Iterator begin() const { return Iterator(first_.begin(), then_); }
  Iterator end() const { return Iterator(); }

 private:
  const HashTable& first_;
  const HashTable* then_;
};

}  // namespace vm
