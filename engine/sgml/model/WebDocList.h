// A web's list of the documents it refers to, each entry keyed by an external entity (or none)
// and found again by sameness of external entities.
#pragma once

#include "core/OwnerList.h"

namespace vm {

class Entity;

// One document of a web; holds one use of its entity, or none.
class DocRef : public OwnerListItem {
 public:
  explicit DocRef(Entity* entity);
  ~DocRef() override;
  Entity* GetEntity() const { return entity_; }
  DocRef* NextRef() const { return static_cast<DocRef*>(Next()); }

 private:
  Entity* entity_;
};

// Destroying the list deletes every entry.
class WebDocList : public OwningList {
 public:

  // The first entry whose entity is the same external entity; an entry without entity matches
  // only none, and none matches only such an entry.
  DocRef* FindByEntity(Entity* entity) const;
  // FindByEntity, else a new entry (the list's create operation) at the front.
  DocRef* FindOrAdd(Entity* entity);

 protected:
  virtual DocRef* Create(Entity* entity) { return new DocRef(entity); }
};

}  // namespace vm
