// The handle registry: the numbers the host knows engine objects by.
//
// A handle is a number from 2 upward, never reused within one engine run, with a kind and a
// 16-bit lock count. The registry is a 32-bucket hash table that owns its entries, keyed by the
// four little-endian bytes of the number, with an index from object to entry. Registering an
// object that already has a handle adds a lock to that handle. The last unlock removes the entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "api/Vellumat.h"
#include "core/HashTable.h"

namespace vm {

class DtdSnapshot;
class ElemNode;
class ExtId;
class Notation;
class SgmlDoc;
class TagCursor;
class ExtEntHandle;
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

// The handle number a host word names: 0 (none) for a word above 0xFFFFFFFF or below 0, so a
// 64-bit word can never alias a 32-bit handle.
constexpr uint32_t HandleFromWord(VmWord word) {
  return word < 0 || static_cast<uint64_t>(word) > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(word);
}

class HandleEntry : public HashRecord {
 public:
  // How an entry lets go of the use it holds of its object, when it holds one.
  using ReleaseHold = void (*)(void* object);

  HandleEntry(uint32_t number, HandleKind kind, void* object, ReleaseHold release = nullptr);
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
  ReleaseHold release_;
  uint16_t locks_ = 1;
};

class HandleRegistry {
 public:
  static constexpr int kBuckets = 32;
  static constexpr uint16_t kUnknownHandle = 0xFFFF;

  HandleRegistry();
  HandleRegistry(const HandleRegistry&) = delete;
  HandleRegistry& operator=(const HandleRegistry&) = delete;
  // Writes the resource log when entries remain, then deletes them.
  ~HandleRegistry();

  // The handle of the object: the existing one with one more lock, else a new one with one lock.
  // An object registered under another kind is reported as internal error 16 and still gets its
  // existing handle. 0 when the existing handle already holds kMaxLocks: the lock was not taken.
  // The entry holds nothing of the object; the typed registrations below hold what their kind
  // needs, so this one is for kinds that hold nothing and for tests.
  uint32_t Register(void* object, HandleKind kind);
  // Documents, DTD snapshots and notations: a new entry holds one use of its object, given back
  // when the entry goes.
  uint32_t RegisterDoc(SgmlDoc* document);
  uint32_t RegisterDtd(DtdSnapshot* snapshot);
  uint32_t RegisterNotation(Notation* notation);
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
  DtdSnapshot* LookupDtdHandle(uint32_t handle) const {
    HandleEntry* entry = LookupKind(handle, HandleKind::kDtd);
    return entry ? static_cast<DtdSnapshot*>(entry->Object()) : nullptr;
  }
  Notation* LookupNotationHandle(uint32_t handle) const {
    HandleEntry* entry = LookupKind(handle, HandleKind::kNot);
    return entry ? static_cast<Notation*>(entry->Object()) : nullptr;
  }
  TagCursor* LookupTagHandle(uint32_t handle) const;
  ExtEntHandle* LookupEntHandle(uint32_t handle) const;
  // Removes and deletes every entry that refers to the document, whatever its locks: its HDOC
  // and the HTAGs on it. The scan starts again after each removal, as deleting an entry may
  // change the table.
  void RemoveDocumentHandles(SgmlDoc* document);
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

  // The external identifier of an entry's object, or none: a DTD snapshot's, a document's
  // entity, an entity handle's entity. Notations have only their own identifiers, not one.
  static ExtId* ExternalIdOf(const HandleEntry& entry);
  // The name of a kind as the resource log writes it ("HDOC").
  static const char* KindName(HandleKind kind);

  // Where the destructor writes the resource log when entries remain; none: no log.
  void SetResourceLogPath(std::string path) { logPath_ = std::move(path); }
  // Writes the log of the remaining entries, in walk order, in text mode; false when the file
  // could not be written (the entries go all the same).
  bool WriteResourceLog();

  // Called by the destructor while entries remain, before they are deleted, after the log.
  // None by default.
  using ResourceLog = void (*)(HandleRegistry& registry);
  static ResourceLog& ResourceLogHook();

 private:
  uint32_t Insert(HandleEntry* entry);
  // A new entry holding one use through hold and release, or another lock on the existing one.
  uint32_t RegisterHeld(void* object, HandleKind kind, void (*hold)(void*),
                        HandleEntry::ReleaseHold release);

  OwningHashTable table_;
  HashTable::Iterator walk_;
  // Every entry in the table by its object (an object has at most one entry).
  std::unordered_map<const void*, HandleEntry*> byObject_;
  uint32_t nextNumber_ = 2;
  std::string logPath_;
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
