// The objects behind HENTs: an entity as the host sees it, with what keeps it alive. One is made
// for every call that answers an HENT; the registry entry owns it.
#pragma once

#include "core/CountedRef.h"

namespace vm {

class DtdSnapshot;
class Entity;
class ExtId;
class SgmlDoc;

class EntHandle {
 public:
  EntHandle(const EntHandle&) = delete;
  EntHandle& operator=(const EntHandle&) = delete;
  virtual ~EntHandle() = default;

  // The entity's declaration (name, type, text, notation, data attributes); none for an
  // identifier that is no entity.
  vm::Entity* Declared() const { return declared_; }
  // The entity's external identifier; none for an internal entity.
  ExtId* Entity() const { return id_; }
  // The document whose unloading takes the handle; none.
  virtual SgmlDoc* Owner() const { return nullptr; }

 protected:
  EntHandle(vm::Entity* declared, ExtId* id) : declared_(declared), id_(id) {}

 private:
  vm::Entity* declared_;
  ExtId* id_;
};

// An entity found by name in a document: one use of the document, which holds the entity.
class DocEntHandle final : public EntHandle {
 public:
  DocEntHandle(SgmlDoc* document, vm::Entity* entity);
  ~DocEntHandle() override;

  SgmlDoc* Owner() const override { return document_; }

 private:
  SgmlDoc* document_;
};

// An entity found by name in a DTD snapshot: one use of the snapshot, which holds the entity.
class DtdEntHandle final : public EntHandle {
 public:
  DtdEntHandle(DtdSnapshot* snapshot, vm::Entity* entity);
  ~DtdEntHandle() override;

 private:
  DtdSnapshot* snapshot_;
};

// Two handles stand for the same entity: the same declaration, or external entities with equal
// identifiers and agreeing notations, or equal identifiers that are no entities.
bool SameEntity(const EntHandle& a, const EntHandle& b);

}  // namespace vm
