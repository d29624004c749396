// External entities.
#include "sgml/model/ExternalEntity.h"

#include <cstring>

#include "core/Atom.h"
#include "sgml/model/Notation.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/StorageName.h"

namespace vm {

// Builds external entities, either from identifiers or as a renamed copy of another, and compares
// them. A copy shares the source's notation but owns its data-attribute values. Comparison looks
// at the identifier first and then at the notations.
ExternalEntity::ExternalEntity(EntityResolver* resolver, Atom* baseDir, const char* name,
                               const char* systemId, const char* publicId, int kind)
    : ExtId(resolver, baseDir, name, systemId, publicId, kind) {}

namespace {

Atom* FolderOf(const ExtId& source) {
  return source.Storage() ? source.Storage()->Directory() : nullptr;
}

const char* FileOf(const ExtId& source) {
  // The file name stands in for the system identifier only when the source has one, so an entity
  // known by its public identifier alone stays that way in the copy.
  return source.GetSystemId() ? source.GetFileName() : nullptr;
}

}  // namespace

ExternalEntity::ExternalEntity(const char* name, const ExternalEntity& source)
    : ExtId(nullptr, FolderOf(source), name, FileOf(source), source.GetPublicId(),
            kExtGeneralEntity),
      type_(source.type_),
      notation_(source.notation_) {
  if (!source.dataAttrs_) return;
  size_t count = CountAttrValues(source.dataAttrs_);
  dataAttrs_ = NewAttrValueArray(count);
  for (size_t i = 0; i < count; ++i) {
    // Each entity deletes its own array and values, so the copy needs new AttrValue objects rather
    // than the source's pointers.
    dataAttrs_[i] = new AttrValue(source.dataAttrs_[i]->Def(), source.dataAttrs_[i]->Value());
  }
}

ExternalEntity::~ExternalEntity() {
  notation_.Reset();
  DeleteAttrValues(dataAttrs_, false);
}

Entity* ExternalEntity::CloneAs(const char* name) const { return new ExternalEntity(name, *this); }

void ExternalEntity::SetNotation(Notation* notation) {
  notation_ = CountedRef<Notation>::Share(notation);
}

void ExternalEntity::SetDataAttrs(AttrValueArray values) {
  // The old array goes first, so the array already held must not be passed in again.
  DeleteAttrValues(dataAttrs_, false);
  dataAttrs_ = values;
}

const char* ExternalEntity::GetDataAttr(const char* name) const {
  return EntityDataAttr(this, name);
}

namespace {

// A missing identifier matches nothing, so two notations that both lack a public identifier do not
// agree on that ground.
bool BothEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

bool ExternalEntity::SameAs(const ExternalEntity& a, const ExternalEntity& b) {
  if (!a.Equals(b)) return false;
  const Notation* x = a.notation_.Get();
  const Notation* y = b.notation_.Get();
  // When a notation is missing, the entities agree only if both lack one.
  if (!x || !y) return !x && !y;
  // One agreeing pair is enough: notations with different public identifiers still match when
  // their system identifiers or names are equal.
  return BothEqual(x->GetPublicId(), y->GetPublicId()) ||
         BothEqual(x->GetSystemId(), y->GetSystemId()) || std::strcmp(x->Name(), y->Name()) == 0;
}

bool SameExternalEntity(Entity* a, Entity* b) {
  // The cast gives null for an internal entity and for a null pointer, so either one makes the
  // answer false.
  auto* x = dynamic_cast<ExternalEntity*>(a);
  auto* y = dynamic_cast<ExternalEntity*>(b);
  return x && y && ExternalEntity::SameAs(*x, *y);
}

}  // namespace vm
