// DTD snapshots: a counted copy of what a parsed DTD and the prolog of its document defined,
// which later documents are parsed against without reading the DTD again.
#pragma once

#include <cstdint>

#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/RefCounted.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/EntityTable.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

// The copies live here; element types share their attribute lists and content models with the
// types they were copied from, so the DTD and document may go away.
class DtdSnapshot : public RefCounted<DtdSnapshot> {
 public:
  // Takes a use of the identifier (or none) and of the DTD's identifier.
  DtdSnapshot(ExtId* id, Dtd& dtd, SgmlDoc& doc);

  // Clears the used-in-this-parse byte of every type before a new document is parsed.
  void ResetElemFlags();
  ElementType* FindElemType(const char* name) const;
  Notation* FindNotation(const char* name) const { return notations_.Find(name); }
  // With the "#DEFAULT" fallback: its copies stay in the snapshot's tables.
  Entity* FindParamEntity(const char* name) { return paramEntities_.Find(name); }
  Entity* FindGenEntity(const char* name) { return genEntities_.Find(name); }

  ExtId* Id() const { return id_.Get(); }
  ExtId* DtdId() const { return dtdId_.Get(); }
  ElemTypeTable& ElemTypes() { return elemTypes_; }
  OwningHashTable& AttrGroups() { return attrGroups_; }
  NotationHashTable& Notations() { return notations_; }
  EntityTable& ParamEntities() { return paramEntities_; }
  EntityTable& GenEntities() { return genEntities_; }
  LinkRuleTable& LinkRules() { return linkRules_; }
  const StyleSpecList& StyleSpecs() const { return styleSpecs_; }

 private:
  friend class RefCounted<DtdSnapshot>;
  ~DtdSnapshot();

  CountedRef<ExtId> id_;
  CountedRef<ExtId> dtdId_;
  ElemTypeTable elemTypes_;
  OwningHashTable attrGroups_;
  NotationHashTable notations_;
  EntityTable paramEntities_;
  EntityTable genEntities_;
  LinkRuleTable linkRules_;
  StyleSpecList styleSpecs_;
};

// The DTD of a document parsed against a snapshot: its own tables first, then the snapshot's.
// Each walk runs over the own table, then the snapshot's.
class SnapshotDtd : public Dtd {
 public:
  explicit SnapshotDtd(DtdSnapshot* snapshot);
  ~SnapshotDtd() override;

  ElementType* FindElemType(const char* name) override;
  Notation* FindNotation(const char* name) override;
  // Own exactly, then the snapshot's (with its "#DEFAULT"), then own "#DEFAULT".
  Entity* FindEntity(const char* name) override;

  DtdSnapshot* Snapshot() const { return snapshot_.Get(); }

 protected:
  const HashTable* Chained(Walk walk) const override;

 private:
  CountedRef<DtdSnapshot> snapshot_;
};

// A document parsed against a snapshot: its general entities first, then the snapshot's.
class SnapshotDoc : public SgmlDoc {
 public:
  // A document of the identifier (or none) with the snapshot's DTD identifier, style
  // specifications and link rules.
  SnapshotDoc(ExtId* id, DtdSnapshot* snapshot);
  ~SnapshotDoc() override;

  vm::Entity* FindEntity(const char* name) override;

  DtdSnapshot* Snapshot() const { return snapshot_.Get(); }

 protected:
  const HashTable* ChainedEntities() const override;

 private:
  CountedRef<DtdSnapshot> snapshot_;
};

}  // namespace vm
