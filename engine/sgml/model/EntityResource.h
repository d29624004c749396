// Objects loaded from an entity (documents, webs, style sheets, navigators) and their lists,
// found by external identifier.
//
// An EntityResource is an item of an owning list with a use count and one use of its identifier.
// The count is 32-bit: a document referenced from many places must never wrap it. An
// EntityResourceList deletes, when it goes, the items that agree to go with it (DeleteWithList);
// a BoundedList keeps at most a number of entries that are not in use.
#pragma once

#include <cstdint>

#include "core/OwnerList.h"

namespace vm {

class ExtId;

class EntityResource : public OwnerListItem {
 public:
  // The entity may be none; the resource holds a use of it.
  explicit EntityResource(ExtId* entity);
  ~EntityResource() override;

  // Whether the list's destruction deletes this item (style sheets and navigators stay).
  virtual int DeleteWithList() { return 1; }
  virtual int IsUnused() { return 1; }

  // One use more; the object is answered.
  EntityResource* AddRef() {
    ++uses_;
    return this;
  }
  // One use less; the last deletes the object (which leaves its list).
  void Release() {
    if (--uses_ == 0) delete this;
  }

  ExtId* Entity() const { return entity_; }
  uint32_t Uses() const { return uses_; }
  EntityResource* NextResource() const { return static_cast<EntityResource*>(Next()); }

 protected:
  uint32_t uses_ = 0;

 private:
  ExtId* entity_;
};

class EntityResourceList : public OwnerList {
 public:
  EntityResourceList() : OwnerList(true) {}
  ~EntityResourceList() override;

  EntityResource* FirstResource() const { return static_cast<EntityResource*>(First()); }

  // The first item, front to back, whose identifier equals key (ExtId::Equals); a null key
  // finds the first item without an identifier.
  EntityResource* Find(const ExtId* key) const;
  // A found item moves to the front; otherwise Create makes one, which goes to the front.
  EntityResource* FindOrCreate(ExtId* key);

 protected:
  // The list's create operation; the base makes nothing.
  virtual EntityResource* Create(ExtId* key);
};

// Recently used resources kept for reuse: the most recent at the front.
class BoundedList : public EntityResourceList {
 public:
  explicit BoundedList(uint16_t maximum) : maximum_(maximum) {}

  // Counts the entry, then, while the count exceeds the maximum, deletes unused entries from the
  // back (where the oldest stand); an entry in use is never deleted. Then the entry goes in
  // through InsertEntry (uncounted again when that fails) or, for Append, to the front.
  void Insert(EntityResource* entry);
  void Append(EntityResource* entry);

  uint16_t Count() const { return count_; }
  uint16_t Maximum() const { return maximum_; }

 protected:
  // The list's insert operation: the base puts the entry at the front. 0 when it failed.
  virtual int InsertEntry(EntityResource* entry);

 private:
  void MakeRoom();

  uint16_t count_ = 0;
  uint16_t maximum_;
};

}  // namespace vm
