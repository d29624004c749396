// The three attribute-definition lists of an element type or a notation, and value lookup.
#pragma once

#include <cstddef>

#include "core/CountedRef.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"

namespace vm {

class Atom;
class AttrDef;
class AttrDefList;
class Dtd;

// Lists read in order: 0 declared (with ATTLIST #IMPLICIT for undeclared elements), 1 shared
// (ATTLIST #ALL), 2 added (CDATA #IMPLIED for undeclared attributes). Together at most
// kMaxDefs definitions. Each slot holds one use of its list, or none.
class AttrDefSet {
 public:
  static constexpr size_t kMaxDefs = 100;
  static constexpr int kLists = 3;

  CountedRef<AttrDefList> lists[kLists];

  size_t Count() const;
  // The i-th definition across lists 0, 1, 2; none past the end.
  AttrDef* GetAt(size_t i) const;
  // Searches lists 0, 1, 2 in turn, each from its last entry: by name case-blind, by atom, by
  // declared value, by a token of the group (case-blind).
  AttrDef* Find(const char* name) const;
  AttrDef* FindByAtom(const Atom* name) const;
  AttrDef* FindByType(int declaredValue) const;
  AttrDef* FindByToken(const char* name) const;

  // Adds to list 0 the definitions whose names list 0 lacks, within kMaxDefs.
  static void MergeDeclared(AttrDefSet& set, AttrDefList* list);
  // Fills an empty list 1 with the definitions whose names list 0 lacks, within kMaxDefs.
  static void MergeShared(AttrDefSet& set, AttrDefList* list);
  // A CDATA #IMPLIED definition of the name through the DTD, appended to list 2; none once the
  // set holds kMaxDefs.
  static AttrDef* AddUndeclared(AttrDefSet& set, const char* name, Dtd& dtd);
  // Each empty slot takes the other set's list in the same slot, with one more use.
  static void ShareFrom(AttrDefSet& set, const AttrDefSet& other);

 private:
  template <typename Match>
  AttrDef* Search(Match match) const;
};

// The first specified value whose definition's name equals the name case-blind; else, with a
// set, the default value of its definition of that name; else none.
const char* SgmlFindAttrValue(const char* name, const AttrValue* const* values,
                              const AttrDefSet* set);
// The same with the name as an interned name: only a definition of exactly that name matches.
const char* SgmlFindAttrValueByAtom(const Atom* name, const AttrValue* const* values,
                                    const AttrDefSet* set);

}  // namespace vm
