// DTD snapshots and the DTDs and documents parsed against them.
#include "sgml/model/DtdSnapshot.h"

#include <cstring>

#include "core/Atom.h"
#include "sgml/model/AttrDef.h"
#include "sgml/resources/ExtId.h"

namespace vm {

// Copies what a DTD and the prolog of its document declared into tables that later documents look
// names up in. The constructor fills those tables in one walk over the DTD and the document and
// keeps no pointer to either object. SnapshotDtd and SnapshotDoc each hold a use of the snapshot,
// search their own tables first and fall back to its tables. They also name its tables as the
// second part of a walk, through Chained and ChainedEntities.
DtdSnapshot::DtdSnapshot(ExtId* id, Dtd& dtd, SgmlDoc& doc)
    : id_(CountedRef<ExtId>::Share(id)),
      dtdId_(CountedRef<ExtId>::Share(dtd.Id())),
      attrGroups_(Dtd::kAttrGroupBuckets),
      styleSpecs_(doc.StyleSpecs()) {
  for (ElementType* t = dtd.FirstElemType(); t; t = dtd.NextElemType()) {
    // Detach takes the pointer out of the temporary reference, which would otherwise give up its
    // use of the copy at the end of the statement.
    elemTypes_.Insert(ElementType::Copy(t).Detach());
  }
  for (AttrGroup* g : dtd.EachAttrGroup()) {
    // Groups merge by key: a second source group with the same key text finds the copy made for
    // the first, and its definitions are pushed onto that one.
    auto* group = static_cast<AttrGroup*>(attrGroups_.Find(g->KeyText(), g->KeyLength()));
    if (!group) {
      group = new AttrGroup(g->Name());
      attrGroups_.Insert(group);
    }
    for (AttrDef* def = g->FirstDef(); def; def = def->NextDef()) group->Push(AttrDef::Copy(def));
  }
  for (Notation* n : dtd.EachNotation()) {
    notations_.Add(Notation::Copy(n));
  }
  for (Entity* e : dtd.EachParamEntity()) paramEntities_.Add(e->Clone());
  for (Entity* e = doc.FirstEntity(); e; e = doc.NextEntity()) genEntities_.Add(e->Clone());
  linkRules_.CopyFrom(doc.LinkRules());
}

DtdSnapshot::~DtdSnapshot() = default;

void DtdSnapshot::ResetElemFlags() {
  for (ElementType* t : elemTypes_.Types()) t->SetUsed(0);
}

ElementType* DtdSnapshot::FindElemType(const char* name) const {
  return elemTypes_.Find(name, std::strlen(name));
}

SnapshotDtd::SnapshotDtd(DtdSnapshot* snapshot)
    : snapshot_(CountedRef<DtdSnapshot>::Share(snapshot)) {}

SnapshotDtd::~SnapshotDtd() = default;

const HashTable* SnapshotDtd::Chained(Walk walk) const {
  switch (walk) {
    case kElemTypeWalk: return &snapshot_->ElemTypes();
    case kAttrGroupWalk: return &snapshot_->AttrGroups();
    case kNotationWalk: return &snapshot_->Notations();
    case kEntityWalk: return &snapshot_->ParamEntities();
  }
  return nullptr;
}

ElementType* SnapshotDtd::FindElemType(const char* name) {
  if (ElementType* t = Dtd::FindElemType(name)) return t;
  return snapshot_->FindElemType(name);
}

Notation* SnapshotDtd::FindNotation(const char* name) {
  if (Notation* n = Dtd::FindNotation(name)) return n;
  return snapshot_->FindNotation(name);
}

Entity* SnapshotDtd::FindEntity(const char* name) {
  // An exact search, so that an own "#DEFAULT" cannot answer before the snapshot's declaration of
  // this very name has been tried.
  if (Entity* e = ParamEntities().FindExact(name)) return e;
  if (Entity* e = snapshot_->FindParamEntity(name)) return e;
  return EntityFromDefault(ParamEntities(), name);
}

SnapshotDoc::SnapshotDoc(ExtId* id, DtdSnapshot* snapshot)
    : SgmlDoc(id), snapshot_(CountedRef<DtdSnapshot>::Share(snapshot)) {
  SetDtdId(snapshot->DtdId());
  StyleSpecs() = snapshot->StyleSpecs();
  LinkRules().CopyFrom(snapshot->LinkRules());
}

SnapshotDoc::~SnapshotDoc() = default;

vm::Entity* SnapshotDoc::FindEntity(const char* name) {
  if (vm::Entity* e = GeneralEntities().FindExact(name)) return e;
  if (vm::Entity* e = snapshot_->FindGenEntity(name)) return e;
  // Reached only when the snapshot gave nothing, so a "#DEFAULT" in the snapshot wins over the
  // document's own.
  return EntityFromDefault(GeneralEntities(), name);
}

const HashTable* SnapshotDoc::ChainedEntities() const { return &snapshot_->GenEntities(); }

}  // namespace vm
