// The handle registry: the numbers the host knows engine objects by.
//
// A handle is a number from 2 upward, never reused within one engine run, with a kind and a
// 16-bit lock count. The registry is a 32-bucket hash table that owns its entries, keyed by the
// four little-endian bytes of the number, with an index from object to entry. Registering an
// object that already has a handle adds a lock to that handle. The last unlock removes the entry.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/HashTable.h"

namespace vm {

class ElemNode;
class ExtId;
class SgmlDoc;
class Web;
class WebAnchor;

enum class HandleKind : int {
  kDtd = 0,
  kDoc = 1,
  kSsh = 2,
  kNav = 3,
  kWeb = 4,
  kAnchor = 5,
  kTag = 6,
  kEnt = 7,
  kNot = 8,
  kTagSet = 9,
  kSelSet = 10,
};

// An object that exists only to stand behind a handle (a tag cursor, an entity handle); the entry
// owns it and deletes it when the entry goes.
class HandleObject {
 public:
  HandleObject() = default;
  HandleObject(const HandleObject&) = delete;
  HandleObject& operator=(const HandleObject&) = delete;
  virtual ~HandleObject() = default;
};

class HandleEntry : public HashRecord {
 public:
  HandleEntry(uint32_t number, HandleKind kind, void* object);
  // An entry that owns its object.
  HandleEntry(uint32_t number, HandleKind kind, std::unique_ptr<HandleObject> owned);
  ~HandleEntry() override;

  const char* KeyText() const override { return reinterpret_cast<const char*>(key_); }
  size_t KeyLength() const override { return sizeof(key_); }

  uint32_t Number() const { return number_; }
  HandleKind Kind() const { return kind_; }
  void* Object() const { return object_; }
  uint16_t Locks() const { return locks_; }
  // The count holds at most kMaxLocks: further locks are not counted, and a wrap to 0 could
  // never end the entry (or end it under a lock).
  uint16_t AddLock() {
    if (locks_ < kMaxLocks) ++locks_;
    return locks_;
  }
  uint16_t DropLock() { return --locks_; }

  static constexpr uint16_t kMaxLocks = 0xFFFF;

 private:
  unsigned char key_[4];
  uint32_t number_;
  HandleKind kind_;
  void* object_;
  std::unique_ptr<HandleObject> owned_;
  uint16_t locks_ = 1;
};

class HandleRegistry {
 public:
  static constexpr int kBuckets = 32;
  static constexpr uint16_t kUnknownHandle = 0xFFFF;

  HandleRegistry();
  HandleRegistry(const HandleRegistry&) = delete;
  HandleRegistry& operator=(const HandleRegistry&) = delete;
  // Writes the resource log when entries remain (through ResourceLogHook), then deletes them.
  ~HandleRegistry();

  // The handle of the object: the existing one with one more lock, else a new one with one lock.
  // An object registered under another kind is reported as internal error 16 and still gets its
  // existing handle.
  uint32_t Register(void* object, HandleKind kind);
  // A new HTAG for the element of the document (none: its root); the entry owns the TagCursor.
  uint32_t RegisterTag(SgmlDoc* document, ElemNode* element);
  // A new HENT for the external entity; the entry owns the ExtEntHandle, which holds one use.
  uint32_t RegisterEnt(ExtId* entity);
  uint32_t RegisterWeb(Web* web) { return Register(web, HandleKind::kWeb); }
  uint32_t RegisterAnchor(WebAnchor* anchor) { return Register(anchor, HandleKind::kAnchor); }
  // The entry of a live handle of that kind, or none.
  HandleEntry* LookupKind(uint32_t handle, HandleKind kind) const;
  HandleEntry* Lookup(uint32_t handle) const;
  // The document of a live HDOC, or none.
  SgmlDoc* LookupDocHandle(uint32_t handle) const {
    HandleEntry* entry = LookupKind(handle, HandleKind::kDoc);
    return entry ? static_cast<SgmlDoc*>(entry->Object()) : nullptr;
  }
  // The entry of the object, or none; a lookup, not a walk.
  HandleEntry* FindByObject(const void* object) const;
  // One lock less; at 0 the entry goes. Answers the remaining count, or kUnknownHandle for 0 or
  // a handle the registry does not hold.
  uint16_t Unlock(uint32_t handle);
  // Unlinks the entry without deleting it.
  void Remove(HandleEntry* entry);
  // The walk over the entries that hosts and the context use; its place is kept here, not in
  // the table, so a walk left part-way holds nothing up. The current entry may be removed before
  // Next.
  HandleEntry* First();
  HandleEntry* Next();
  int Count() const;

  // Called by the destructor while entries remain, before they are deleted; writes the resource
  // log. None by default.
  using ResourceLog = void (*)(HandleRegistry& registry);
  static ResourceLog& ResourceLogHook();

 private:
  uint32_t Insert(HandleEntry* entry);

  OwningHashTable table_;
  HashTable::Iterator walk_;
  // Every entry in the table by its object (an object has at most one entry).
  std::unordered_map<const void*, HandleEntry*> byObject_;
  uint32_t nextNumber_ = 2;
};

// A handle registered for the length of one host event: unlocked when the scope ends, or
// earlier through Unlock. A handle of 0 (nothing registered) unlocks nothing.
class ScopedHandle {
 public:
  ScopedHandle(HandleRegistry& registry, uint32_t handle) : registry_(registry), handle_(handle) {}
  ~ScopedHandle() { Unlock(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  uint32_t Handle() const { return handle_; }
  void Unlock() {
    if (handle_) registry_.Unlock(handle_);
    handle_ = 0;
  }

 private:
  HandleRegistry& registry_;
  uint32_t handle_;
};

}  // namespace vm
