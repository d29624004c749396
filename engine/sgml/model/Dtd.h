// Document type definitions: element types, attribute groups, notations and parameter entities.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/HashTable.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/EntityTable.h"
#include "sgml/model/Notation.h"

namespace vm {

class AttrDef;
class ExtId;
class AttrGroup;
class NameList;

// What the markup declarations of one document type define. General entities live in the
// document, not here. Counted (1 at creation); element types, definitions and notations it made
// live on while documents or snapshots use them. The virtual lookups are what a snapshot's DTD
// replaces: it looks in its own tables, then in the snapshot's.
class Dtd {
 public:
  static constexpr int kAttrGroupBuckets = 128;

  Dtd();
  Dtd(const Dtd&) = delete;
  Dtd& operator=(const Dtd&) = delete;
  virtual ~Dtd();

  Dtd* AddRef() {
    ++uses_;
    return this;
  }
  void Release() {
    if (--uses_ == 0) delete this;
  }
  uint32_t UseCount() const { return uses_; }

  // Each iteration keeps its cursor in its table: one per table at a time.
  virtual ElementType* FirstElemType() { return elemTypes_.First(); }
  virtual ElementType* NextElemType() { return elemTypes_.Next(); }
  virtual ElementType* FindElemType(const char* name) {
    return elemTypes_.Find(name, std::strlen(name));
  }
  virtual AttrGroup* FirstAttrGroup();
  virtual AttrGroup* NextAttrGroup();
  virtual Notation* FirstNotation() { return notations_.First(); }
  virtual Notation* NextNotation() { return notations_.Next(); }
  virtual Notation* FindNotation(const char* name) { return notations_.Find(name); }
  virtual Entity* FirstEntity() { return entities_.First(); }
  virtual Entity* NextEntity() { return entities_.Next(); }
  // Parameter entity with the "#DEFAULT" fallback.
  virtual Entity* FindEntity(const char* name) { return entities_.Find(name); }
  virtual Entity* FindEntityExact(const char* name) { return entities_.FindExact(name); }

  // The shared definition equal to this declaration, else a new one at the front of the name's
  // group. Takes over the caller's uses of name and defaultValue and the group; when an equal
  // definition exists they are disposed of and it is answered without a new use.
  AttrDef* DefineAttr(Atom* name, int declaredValue, int defaultKind, int flags, NameList* group,
                      Atom* defaultValue);
  // Takes over the caller's use; the first notation of a name stays. Answers the one kept.
  Notation* AddNotation(Notation* notation) { return notations_.Add(notation); }
  // Parameter entities; the first definition of a name stays.
  Entity* AddEntity(Entity* entity) { return entities_.Add(entity); }
  // The group of a name, or none.
  AttrGroup* FindAttrGroup(const Atom* name) const;

  // The DTD's external identifier: takes a use; a previous one is released.
  void SetId(ExtId* id);
  ExtId* Id() const { return id_; }

  ElemTypeTable& ElemTypes() { return elemTypes_; }
  HashTable& AttrGroups() { return attrGroups_; }
  NotationHashTable& Notations() { return notations_; }
  EntityTable& ParamEntities() { return entities_; }

 private:
  uint32_t uses_ = 1;
  ElemTypeTable elemTypes_;
  HashTable attrGroups_;
  NotationHashTable notations_;
  EntityTable entities_;
  ExtId* id_ = nullptr;
};

}  // namespace vm
