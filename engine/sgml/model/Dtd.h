// Document type definitions: element types, attribute groups, notations and parameter entities.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/ChainedWalk.h"
#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/RefCounted.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/EntityTable.h"
#include "sgml/model/Notation.h"

namespace vm {

class AttrDef;
class ExtId;
class NameList;

// What the markup declarations of one document type define. General entities live in the
// document, not here. Counted; element types, definitions and notations it made live on while
// documents or snapshots use them. The virtual lookups are what a snapshot's DTD replaces: it
// looks in its own tables, then in the snapshot's.
class Dtd : public RefCounted<Dtd> {
 public:
  static constexpr int kAttrGroupBuckets = 128;

  Dtd();
  // Public: a DTD that nothing shares may live on the stack.
  virtual ~Dtd();

  // The walk over the element types that callers use; it keeps its place in the DTD, one walk
  // at a time. A snapshot's DTD goes on from its own tables to the snapshot's (Chained), here
  // and in the ranges below.
  ElementType* FirstElemType() {
    return static_cast<ElementType*>(elemTypeWalk_.First(elemTypes_, Chained(kElemTypeWalk)));
  }
  ElementType* NextElemType() { return static_cast<ElementType*>(elemTypeWalk_.Next()); }
  // The same types in no set order, for work that does not depend on it: quicker on a DTD of
  // many types, and free of the walk above.
  template <typename Visit>
  void ForEachElemType(Visit visit) const {
    auto typed = [&visit](HashRecord* r) { visit(static_cast<ElementType*>(r)); };
    elemTypes_.ForEachRecord(typed);
    if (const HashTable* chained = Chained(kElemTypeWalk)) chained->ForEachRecord(typed);
  }
  ChainedRange<AttrGroup> EachAttrGroup() const { return {attrGroups_, Chained(kAttrGroupWalk)}; }
  ChainedRange<Notation> EachNotation() const { return {notations_, Chained(kNotationWalk)}; }
  ChainedRange<Entity> EachParamEntity() const { return {entities_, Chained(kEntityWalk)}; }

  virtual ElementType* FindElemType(const char* name) {
    return elemTypes_.Find(name, std::strlen(name));
  }
  virtual Notation* FindNotation(const char* name) { return notations_.Find(name); }
  // Parameter entity with the "#DEFAULT" fallback.
  virtual Entity* FindEntity(const char* name) { return entities_.Find(name); }
  virtual Entity* FindEntityExact(const char* name) { return entities_.FindExact(name); }

  // The shared definition equal to this declaration, else a new one at the front of the name's
  // group. The group holds the definition's use: the answer borrows it.
  AttrDef* DefineAttr(CountedRef<Atom> name, int declaredValue, int defaultKind, int flags,
                      std::unique_ptr<NameList> group, CountedRef<Atom> defaultValue);
  // The first notation of a name stays. Answers the one kept.
  Notation* AddNotation(CountedRef<Notation> notation) {
    return notations_.Add(std::move(notation));
  }
  // Parameter entities; the first definition of a name stays.
  Entity* AddEntity(Entity* entity) { return entities_.Add(entity); }
  // The group of a name, or none.
  AttrGroup* FindAttrGroup(const Atom* name) const;

  // The DTD's external identifier: takes a use; a previous one is released.
  void SetId(ExtId* id);
  ExtId* Id() const { return id_.Get(); }

  ElemTypeTable& ElemTypes() { return elemTypes_; }
  OwningHashTable& AttrGroups() { return attrGroups_; }
  NotationHashTable& Notations() { return notations_; }
  EntityTable& ParamEntities() { return entities_; }

 protected:
  enum Walk { kElemTypeWalk, kAttrGroupWalk, kNotationWalk, kEntityWalk };
  // The table a walk goes on to after the DTD's own; none.
  virtual const HashTable* Chained(Walk) const { return nullptr; }

 private:
  ChainedWalk elemTypeWalk_;
  ElemTypeTable elemTypes_;
  OwningHashTable attrGroups_;
  NotationHashTable notations_;
  EntityTable entities_;
  CountedRef<ExtId> id_;
};

}  // namespace vm
