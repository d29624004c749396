// DTD snapshots and the DTDs and documents parsed against them.
#include "sgml/DtdSnapshot.h"

#include <cstring>

#include "core/Atom.h"
#include "sgml/AttrDef.h"
#include "sgml/ExtId.h"

namespace vm {

// Copies the declarations of a DTD and its document into a snapshot, which later DTDs and
// documents read without copying the tables again. A SnapshotDtd or SnapshotDoc holds a use of its
// snapshot, looks in its own tables first and then falls back to the snapshot's. Walks run the
// same way, with a phase that records which part they are in. The snapshot's tables keep their own
// place in a walk, and everything that shares the snapshot shares that place, so two walks of one
// table must not be interleaved.
DtdSnapshot::DtdSnapshot(ExtId* id, Dtd& dtd, SgmlDoc& doc)
    : id_(CountedRef<ExtId>::Share(id)),
      dtdId_(CountedRef<ExtId>::Share(dtd.Id())),
      attrGroups_(Dtd::kAttrGroupBuckets, true),
      styleSpecs_(doc.StyleSpecs()) {
  for (ElementType* t = dtd.FirstElemType(); t; t = dtd.NextElemType()) {
    // Detach hands the copy's use over to the table.
    elemTypes_.Insert(ElementType::Copy(t).Detach(), false);
  }
  for (AttrGroup* g = dtd.FirstAttrGroup(); g; g = dtd.NextAttrGroup()) {
    auto* group = static_cast<AttrGroup*>(attrGroups_.Find(g->KeyText(), g->KeyLength()));
    if (!group) {
      group = new AttrGroup(g->Name());
      attrGroups_.Insert(group, false);
    }
    // The definitions are copied as well, so a later SetFlags on one in the source DTD does not
    // reach the snapshot.
    for (AttrDef* def = g->FirstDef(); def; def = def->NextDef()) group->Push(AttrDef::Copy(def));
  }
  for (Notation* n = dtd.FirstNotation(); n; n = dtd.NextNotation()) {
    notations_.Add(Notation::Copy(n));
  }
  // The DTD's entities and the document's go into separate tables, so the same name may stand in
  // both without a clash.
  for (Entity* e = dtd.FirstEntity(); e; e = dtd.NextEntity()) paramEntities_.Add(e->Clone());
  for (Entity* e = doc.FirstEntity(); e; e = doc.NextEntity()) genEntities_.Add(e->Clone());
  linkRules_.CopyFrom(doc.LinkRules());
}

DtdSnapshot::~DtdSnapshot() = default;

// Walks the shared element type table, so it also moves the place of a SnapshotDtd walk that has
// reached the snapshot part.
void DtdSnapshot::ResetElemFlags() {
  for (ElementType* t = elemTypes_.First(); t; t = elemTypes_.Next()) t->SetUsed(0);
}

ElementType* DtdSnapshot::FindElemType(const char* name) const {
  return elemTypes_.Find(name, std::strlen(name));
}

SnapshotDtd::SnapshotDtd(DtdSnapshot* snapshot)
    : snapshot_(CountedRef<DtdSnapshot>::Share(snapshot)) {}

SnapshotDtd::~SnapshotDtd() = default;

// Each iteration: the own table until it ends, then the snapshot's; the phase bit says which.
ElementType* SnapshotDtd::FirstElemType() {
  // Clearing the bit restarts the walk in the own table. If it stayed set from a finished walk,
  // NextElemType would skip the rest of the own types.
  phase_ &= ~kElemTypes;
  if (ElementType* t = Dtd::FirstElemType()) return t;
  phase_ |= kElemTypes;
  return snapshot_->ElemTypes().First();
}

// With own types a and b and a snapshot type c, the calls give a, b, c and then null. With no own
// types, FirstElemType has already moved to c.
ElementType* SnapshotDtd::NextElemType() {
  if (phase_ & kElemTypes) return snapshot_->ElemTypes().Next();
  if (ElementType* t = Dtd::NextElemType()) return t;
  // The bit is set at the switch, so the following call moves on in the snapshot's table instead
  // of asking the finished own table again.
  phase_ |= kElemTypes;
  return snapshot_->ElemTypes().First();
}

// An own type hides a snapshot type of the same name here, though a walk still visits both.
ElementType* SnapshotDtd::FindElemType(const char* name) {
  if (ElementType* t = Dtd::FindElemType(name)) return t;
  return snapshot_->FindElemType(name);
}

AttrGroup* SnapshotDtd::FirstAttrGroup() {
  phase_ &= ~kGroups;
  if (AttrGroup* g = Dtd::FirstAttrGroup()) return g;
  phase_ |= kGroups;
  return static_cast<AttrGroup*>(snapshot_->AttrGroups().First());
}

AttrGroup* SnapshotDtd::NextAttrGroup() {
  if (phase_ & kGroups) return static_cast<AttrGroup*>(snapshot_->AttrGroups().Next());
  if (AttrGroup* g = Dtd::NextAttrGroup()) return g;
  phase_ |= kGroups;
  return static_cast<AttrGroup*>(snapshot_->AttrGroups().First());
}

Notation* SnapshotDtd::FirstNotation() {
  phase_ &= ~kNotations;
  if (Notation* n = Dtd::FirstNotation()) return n;
  phase_ |= kNotations;
  return snapshot_->Notations().First();
}

Notation* SnapshotDtd::NextNotation() {
  if (phase_ & kNotations) return snapshot_->Notations().Next();
  if (Notation* n = Dtd::NextNotation()) return n;
  phase_ |= kNotations;
  return snapshot_->Notations().First();
}

Notation* SnapshotDtd::FindNotation(const char* name) {
  if (Notation* n = Dtd::FindNotation(name)) return n;
  return snapshot_->FindNotation(name);
}

Entity* SnapshotDtd::FirstEntity() {
  phase_ &= ~kEntities;
  if (Entity* e = Dtd::FirstEntity()) return e;
  phase_ |= kEntities;
  return snapshot_->ParamEntities().First();
}

Entity* SnapshotDtd::NextEntity() {
  if (phase_ & kEntities) return snapshot_->ParamEntities().Next();
  if (Entity* e = Dtd::NextEntity()) return e;
  phase_ |= kEntities;
  return snapshot_->ParamEntities().First();
}

// The default is tried last, after both exact lookups miss. Asking it sooner would let it hide an
// entity that the snapshot holds.
Entity* SnapshotDtd::FindEntity(const char* name) {
  if (Entity* e = ParamEntities().FindExact(name)) return e;
  if (Entity* e = snapshot_->FindParamEntity(name)) return e;
  return EntityFromDefault(ParamEntities(), name);
}

// The snapshot must not be null, since its identifier, style associations and link rules are read
// here. Those are copied into the document, while the general entities stay in the snapshot and
// are reached through it.
SnapshotDoc::SnapshotDoc(ExtId* id, DtdSnapshot* snapshot)
    : SgmlDoc(id), snapshot_(CountedRef<DtdSnapshot>::Share(snapshot)) {
  SetDtdId(snapshot->DtdId());
  StyleSpecs() = snapshot->StyleSpecs();
  LinkRules().CopyFrom(snapshot->LinkRules());
}

SnapshotDoc::~SnapshotDoc() = default;

// Follows the order of SnapshotDtd::FindEntity, but over general entities: own, snapshot's, then
// the default.
vm::Entity* SnapshotDoc::FindEntity(const char* name) {
  if (vm::Entity* e = GeneralEntities().FindExact(name)) return e;
  if (vm::Entity* e = snapshot_->FindGenEntity(name)) return e;
  return EntityFromDefault(GeneralEntities(), name);
}

vm::Entity* SnapshotDoc::FirstEntity() {
  phase_ = 0;
  if (vm::Entity* e = SgmlDoc::FirstEntity()) return e;
  phase_ = 1;
  return snapshot_->GenEntities().First();
}

vm::Entity* SnapshotDoc::NextEntity() {
  // Phase 1 means that the own entities are finished and the snapshot's table holds the place.
  if (phase_) return snapshot_->GenEntities().Next();
  if (vm::Entity* e = SgmlDoc::NextEntity()) return e;
  phase_ = 1;
  return snapshot_->GenEntities().First();
}

}  // namespace vm
