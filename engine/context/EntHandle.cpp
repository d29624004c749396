// Entity handles of documents and DTD snapshots, and how two handles compare.
#include "context/EntHandle.h"

#include "sgml/model/DtdSnapshot.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

// Each handle takes one use of the document or snapshot that holds its entity and gives it back
// when destroyed, and SameEntity compares two handles by declaration first and by identifier last.
DocEntHandle::DocEntHandle(SgmlDoc* document, vm::Entity* entity)
    : EntHandle(entity, entity ? entity->GetExtId() : nullptr), document_(document) {
  if (document_) document_->AddRef();
}

DocEntHandle::~DocEntHandle() {
  if (document_) document_->Release();
}

DtdEntHandle::DtdEntHandle(DtdSnapshot* snapshot, vm::Entity* entity)
    : EntHandle(entity, entity ? entity->GetExtId() : nullptr), snapshot_(snapshot) {
  if (snapshot_) snapshot_->AddRef();
}

DtdEntHandle::~DtdEntHandle() {
  if (snapshot_) snapshot_->Release();
}

bool SameEntity(const EntHandle& a, const EntHandle& b) {
  if (a.Declared() && a.Declared() == b.Declared()) return true;
  auto* externalA = dynamic_cast<ExternalEntity*>(a.Declared());
  auto* externalB = dynamic_cast<ExternalEntity*>(b.Declared());
  // This settles any two external entities, even unequal ones; the identifiers below are compared
  // only when neither handle has a declaration.
  if (externalA && externalB) return ExternalEntity::SameAs(*externalA, *externalB);
  if (a.Declared() || b.Declared()) return false;
  return a.Entity() && b.Entity() && a.Entity()->Equals(*b.Entity());
}

}  // namespace vm
