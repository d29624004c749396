// Objects loaded from an entity (documents, webs, style sheets, navigators) and their lists.
//
// An EntityResource is an item of an owning list with a 16-bit use count. An EntityResourceList
// deletes, when it goes, the items that agree to go with it (DeleteWithList).
#pragma once

#include <cstdint>

#include "core/OwnerList.h"

namespace vm {

class ExtId;

class EntityResource : public OwnerListItem {
 public:
  // The entity may be none.
  explicit EntityResource(ExtId* entity) : entity_(entity) {}

  // Whether the list's destruction deletes this item (style sheets and navigators stay).
  virtual int DeleteWithList() { return 1; }
  virtual int IsUnused() { return 1; }

  ExtId* Entity() const { return entity_; }
  uint16_t Uses() const { return uses_; }
  EntityResource* NextResource() const { return static_cast<EntityResource*>(Next()); }

 protected:
  uint16_t uses_ = 0;

 private:
  ExtId* entity_;
};

class EntityResourceList : public OwnerList {
 public:
  EntityResourceList() : OwnerList(true) {}
  ~EntityResourceList() override;

  EntityResource* FirstResource() const { return static_cast<EntityResource*>(First()); }
};

}  // namespace vm
