// Lists of interned names: token groups, exclusion and inclusion groups, ID reference lists.
#pragma once

#include <memory>
#include <string_view>

#include "core/CountedRef.h"
#include "core/NodeList.h"
#include "core/SmallBlockPool.h"

namespace vm {

class Atom;

// One name of a NameList, holding one use of its atom.
class NameListItem : public ListNode, public PooledObject {
 public:
  // Interns the text in the engine's name table.
  explicit NameListItem(std::string_view text);
  // One more use of the atom.
  explicit NameListItem(Atom* name);
  ~NameListItem() override;

  Atom* Name() const { return name_.Get(); }
  NameListItem* NextItem() const { return static_cast<NameListItem*>(Next()); }

 private:
  CountedRef<Atom> name_;
};

// A list of names in order; deleting the list deletes its items.
class NameList : public NodeList, public PooledObject {
 public:
  NameListItem* FirstItem() const { return static_cast<NameListItem*>(First()); }
  int Count() const;
  // True when one of the names is this atom.
  bool Contains(const Atom* name) const;
  // True when both lists hold the same atoms in the same order (two empty lists are equal).
  static bool Equals(const NameList* a, const NameList* b);
  // A new list of the same atoms.
  std::unique_ptr<NameList> Copy() const;
};

// Appends one item for each piece of text between blanks; a piece after the last blank only
// when it is not empty.
void SplitNameList(NameList& list, std::string_view text);

}  // namespace vm
