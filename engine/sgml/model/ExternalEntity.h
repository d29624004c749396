// External entities: an external identifier with an entity type and, for data entities, a
// notation and data-attribute values.
#pragma once

#include "core/CountedRef.h"
#include "sgml/model/Entity.h"
#include "sgml/resources/ExtId.h"

namespace vm {

// The ExtId part gives the object its identity: its use count counts the whole entity, and
// its release deletes it. Tables dispose of the entity by releasing that use.
class ExternalEntity final : public ExtId, public Entity {
 public:
  // Resolved from the identifiers; type 0, no notation, no data attributes.
  ExternalEntity(EntityResolver* resolver, Atom* baseDir, const char* name, const char* systemId,
                 const char* publicId, int kind);
  // A copy of another under a new name: no resolver, the source's folder as base, the source's
  // file as system identifier (only when the source had one), its public identifier, type and
  // notation, and new values for its data attributes.
  ExternalEntity(const char* name, const ExternalEntity& source);

  const char* GetName() const override { return ExtId::GetName(); }
  int GetType() const override { return type_; }
  ExtId* GetExtId() override { return this; }
  Notation* GetNotation() const override { return notation_.Get(); }
  AttrValue* const* GetDataAttrs() const override { return dataAttrs_; }
  Entity* CloneAs(const char* name) const override;
  void Retain() override { ExtId::AddRef(); }
  void Dispose() override { ExtId::Release(); }

  void SetType(int type) { type_ = static_cast<uint8_t>(type); }
  // One more use of the notation; a previous one is released.
  void SetNotation(Notation* notation);
  // Takes over the heap array; a previous one is deleted.
  void SetDataAttrs(AttrValueArray values);
  // With a notation, the value through the notation's definitions; else none.
  const char* GetDataAttr(const char* name) const;

  // The same identifier and notations that agree (both public identifiers present and equal, or
  // both system identifiers, or the names), or the same identifier and no notation at all.
  static bool SameAs(const ExternalEntity& a, const ExternalEntity& b);

 private:
  ~ExternalEntity() override;

  uint8_t type_ = 0;
  CountedRef<Notation> notation_;
  AttrValueArray dataAttrs_ = nullptr;
};

// SameAs over entities of any kind: false unless both are external.
bool SameExternalEntity(Entity* a, Entity* b);

}  // namespace vm
