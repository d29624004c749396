// The page each element referred to by a printed contents list was laid out on. Keyed by the
// whole element address: two elements never share a record, whatever their low bits.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace vm {

class ElemNode;

class PageRecords {
 public:
  // The element's record, made (page 0) when missing; the address stays valid while the table
  // lives.
  int32_t* Insert(const ElemNode* element) { return &pages_.try_emplace(element, 0).first->second; }
  // The element's record, or none.
  int32_t* Find(const ElemNode* element) {
    auto at = pages_.find(element);
    return at == pages_.end() ? nullptr : &at->second;
  }
  bool IsEmpty() const { return pages_.empty(); }

 private:
  std::unordered_map<const ElemNode*, int32_t> pages_;
};

}  // namespace vm
