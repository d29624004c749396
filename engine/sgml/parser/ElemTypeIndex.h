// The parser's index of element types by name: open addressing over {stored hash, type}, filled
// as the instance's tags look names up. The DTD's own table, whose order reaches files, stays as
// it is; this one only answers what the DTD answered before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vm {

class Dtd;
class ElementType;

class ElemTypeIndex {
 public:
  // Empties the index and ties it to the DTD; a later Find for another DTD finds nothing.
  void Reset(const Dtd* dtd);
  const Dtd* IndexedDtd() const { return dtd_; }

  // The type of the name the index has seen; none when it has not.
  ElementType* Find(const char* name, size_t length, uint64_t hash) const;
  // Enters the type under its name, replacing the entry of that name (a type made for an
  // undeclared name can shadow one a snapshot gave).
  void Put(ElementType* type, uint64_t hash);

 private:
  struct Slot {
    uint64_t hash;
    ElementType* type;  // none: free
  };
  void Grow();

  const Dtd* dtd_ = nullptr;
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace vm
