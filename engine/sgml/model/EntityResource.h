// Objects loaded from an entity (documents, webs, style sheets, navigators) and their lists,
// found by external identifier.
//
// An EntityResource is counted (RefCounted) and holds one use of its identifier; its last
// release is its only deleter. An EntityResourceList holds one use of each item; a BoundedList
// keeps at most a number of entries that are not in use.
#pragma once

#include "core/Closable.h"
#include <cstdint>

#include "core/CountedList.h"
#include "core/CountedRef.h"
#include "core/OwnerList.h"
#include "core/RefCounted.h"

namespace vm {

class ExtId;

class EntityResource : public OwnerListItem, public RefCounted<EntityResource>, public Closable {
 public:
  // The entity may be none; the resource holds a use of it.
  explicit EntityResource(ExtId* entity);

  // Whether a bounded list may let the entry go (style sheets and navigators will answer
  // whether a view shows them).
  virtual bool IsUnused() { return true; }

  ExtId* Entity() const { return entity_.Get(); }
  EntityResource* NextResource() const { return static_cast<EntityResource*>(Next()); }

  // Once its file was written anew from elsewhere (a save over it), the object is no longer
  // found by name or file: the next load reads the file. Its users keep what they hold.
  void LeaveNameLookup() { inNameLookup_ = false; }
  bool InNameLookup() const { return inNameLookup_; }

 protected:
  friend class RefCounted<EntityResource>;
  ~EntityResource() override;

 private:
  CountedRef<ExtId> entity_;
  bool inNameLookup_ = true;
};

// The item of the list, front to back, whose identifier equals key (ExtId::Equals); else the
// first whose file is the key's file after links (device and inode), so that one file read
// under two names is one object. Items out of the name lookup are never found. A null key
// finds the first item without an identifier.
EntityResource* FindResource(const OwnerList& list, const ExtId* key);
// The same, passing over an item that is closing: what a load or an open may answer.
EntityResource* FindOpenResource(const OwnerList& list, const ExtId* key);

// Whether the item was read from the file the path leads to (the same path, or the same device
// and inode after links), whether or not it is still in the name lookup.
bool ResourceReadFrom(const EntityResource& resource, const char* path);

class EntityResourceList : public CountedList<EntityResource> {
 public:
  EntityResource* FirstResource() const { return FirstItem(); }

  EntityResource* Find(const ExtId* key) const { return FindResource(*this, key); }
  // A found item moves to the front; otherwise Create makes one, which goes to the front.
  EntityResource* FindOrCreate(ExtId* key);

 protected:
  // The list's create operation; the base makes nothing.
  virtual CountedRef<EntityResource> Create(ExtId* key);
};

// Recently used resources kept for reuse: the most recent at the front.
class BoundedList : public EntityResourceList {
 public:
  explicit BoundedList(uint16_t maximum) : maximum_(maximum) {}

  // Counts the entry, then, while the count exceeds the maximum, drops unused entries from the
  // back (where the oldest stand); an entry in use is never dropped, and one dropped from inside
  // a host call is deleted only when the outermost frame returns. Then the entry goes in
  // through InsertEntry (uncounted again when that fails) or, for Append, to the front.
  void Insert(CountedRef<EntityResource> entry);
  void Append(CountedRef<EntityResource> entry);

  uint16_t Count() const { return count_; }
  uint16_t Maximum() const { return maximum_; }

 protected:
  // The list's insert operation: the base puts the entry at the front. False when it failed
  // (the entry then goes unless someone else holds it).
  virtual bool InsertEntry(CountedRef<EntityResource> entry);

 private:
  void MakeRoom();

  uint16_t count_ = 0;
  uint16_t maximum_;
};

}  // namespace vm
