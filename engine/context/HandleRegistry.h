// The handle registry: the numbers the host knows engine objects by.
//
// A handle is a number from 2 upward, never reused within one engine run, with a kind and a
// 16-bit lock count. The registry is a 32-bucket hash table that owns its entries, keyed by the
// four little-endian bytes of the number, with an index from object to entry. Registering an
// object that already has a handle adds a lock to that handle. The last unlock removes the entry.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "api/Vellumat.h"
#include "context/HandlePolicy.h"
#include "core/HashTable.h"

namespace vm {

class DocSelSet;
class DocTagSet;
class DtdSnapshot;
class ElemNode;
class EntHandle;
class Entity;
class ExtId;
class Navigator;
class Notation;
class SgmlDoc;
class StyleSheet;
class TagCursor;
class TreeCursor;
class WebFace;
class WebAnchor;

// The handle number a host word names: 0 (none) for a word above 0xFFFFFFFF or below 0, so a
// 64-bit word can never alias a 32-bit handle.
constexpr uint32_t HandleFromWord(VmWord word) {
  return word < 0 || static_cast<uint64_t>(word) > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(word);
}

class HandleEntry : public HashRecord {
 public:
  // The entry takes its hold on the object through the policy when made and lets go when
  // deleted.
  HandleEntry(uint32_t number, HandleKind kind, void* object, const HandlePolicy& policy);
  ~HandleEntry() override;

  const char* KeyText() const override { return reinterpret_cast<const char*>(key_); }
  size_t KeyLength() const override { return sizeof(key_); }

  uint32_t Number() const { return number_; }
  HandleKind Kind() const { return kind_; }
  void* Object() const { return object_; }
  const HandlePolicy& Policy() const { return *policy_; }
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
  const HandlePolicy* policy_;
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
  // The same while the registry stays usable: entries deleted meanwhile (or registered by what
  // goes) are handled, and the log is written only the first time entries remain.
  void ReleaseAll();

  // Each registration answers the object's handle: the existing one with one more lock, else a
  // new one with one lock, whose entry holds what its kind's policy says. 0 for no object, and
  // when the existing handle already holds kMaxLocks (the lock was not taken). An object
  // registered under another kind is reported as internal error 16 and still gets its existing
  // handle.
  //
  // Documents, DTD snapshots and notations: one use of the object.
  uint32_t RegisterDoc(SgmlDoc* document);
  uint32_t RegisterDtd(DtdSnapshot* snapshot);
  uint32_t RegisterNotation(Notation* notation);
  // Style sheets and navigator definitions: one handle reference.
  uint32_t RegisterSsh(StyleSheet* sheet);
  uint32_t RegisterNav(Navigator* navigator);
  // Webs and their anchors: nothing (closing a web must remove their entries). A web is
  // registered by its face, the address its anchors give.
  uint32_t RegisterWeb(WebFace* web);
  uint32_t RegisterAnchor(WebAnchor* anchor);
  // A new HTAG for the element of the document (none: its root) on every call; the entry owns
  // its TagCursor, which holds one use of the document. 0 for no document.
  uint32_t RegisterTag(SgmlDoc* document, ElemNode* element);
  // A new HTAG on a copy of the cursor's place.
  uint32_t RegisterTag(const TreeCursor& cursor);
  // A new HENT for the external entity on every call; the entry owns its ExtEntHandle, which
  // holds one use.
  uint32_t RegisterEnt(ExtId* entity);
  // A new HENT for an entity of the document's table (a DocEntHandle, holding one use of the
  // document, which unloading the document takes) or of the snapshot's (a DtdEntHandle, holding
  // one use of the snapshot). 0 without an entity.
  uint32_t RegisterDocEnt(SgmlDoc* document, Entity* entity);
  uint32_t RegisterDtdEnt(DtdSnapshot* snapshot, Entity* entity);
  // A new HTAGSET or HSELSET whose entry owns the set (which holds one use of its document).
  // 0 for no set.
  uint32_t RegisterTagSet(std::unique_ptr<DocTagSet> set);
  uint32_t RegisterSelSet(std::unique_ptr<DocSelSet> set);
  // The entry of a live handle of that kind, or none.
  HandleEntry* LookupKind(uint32_t handle, HandleKind kind) const;
  HandleEntry* Lookup(uint32_t handle) const;
  // The object of a live handle of that kind, or none.
  SgmlDoc* LookupDocHandle(uint32_t handle) const {
    return LookupObject<SgmlDoc>(handle, HandleKind::kDoc);
  }
  DtdSnapshot* LookupDtdHandle(uint32_t handle) const {
    return LookupObject<DtdSnapshot>(handle, HandleKind::kDtd);
  }
  Notation* LookupNotationHandle(uint32_t handle) const {
    return LookupObject<Notation>(handle, HandleKind::kNot);
  }
  StyleSheet* LookupSshHandle(uint32_t handle) const {
    return LookupObject<StyleSheet>(handle, HandleKind::kSsh);
  }
  Navigator* LookupNavHandle(uint32_t handle) const {
    return LookupObject<Navigator>(handle, HandleKind::kNav);
  }
  TagCursor* LookupTagHandle(uint32_t handle) const {
    return LookupObject<TagCursor>(handle, HandleKind::kTag);
  }
  EntHandle* LookupEntHandle(uint32_t handle) const {
    return LookupObject<EntHandle>(handle, HandleKind::kEnt);
  }
  DocTagSet* LookupTagSetHandle(uint32_t handle) const {
    return LookupObject<DocTagSet>(handle, HandleKind::kTagSet);
  }
  DocSelSet* LookupSelSetHandle(uint32_t handle) const {
    return LookupObject<DocSelSet>(handle, HandleKind::kSelSet);
  }
  // Removes and deletes every entry that refers to the document (its kind's policy says which),
  // whatever its locks. The scan starts again after each removal, as deleting an entry may
  // change the table.
  void RemoveDocumentHandles(SgmlDoc* document);
  // The entry of an object not made for its handle (not a cursor or a set), or none; a lookup,
  // not a walk.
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

  // The external identifier of an entry's object, or none (its kind's policy says which).
  // Notations have only their own identifiers, not one.
  static ExtId* ExternalIdOf(const HandleEntry& entry);
  // Both entries name the same thing: the same object, or equal objects by their kind.
  static bool Equal(const HandleEntry& a, const HandleEntry& b);
  // The name of a kind as the resource log writes it ("HDOC").
  static const char* KindName(HandleKind kind);

  // The number the next handle gets comes after this one (from 2 on): a registry made after
  // another's engine stopped goes on after the last number that one gave.
  void ContinueAfter(uint32_t last) { nextNumber_ = std::max(nextNumber_, last + 1); }
  // The last number given (1 before the first).
  uint32_t LastGiven() const { return nextNumber_ - 1; }

  // Where the destructor writes the resource log when entries remain; none: no log.
  void SetResourceLogPath(std::string path) { logPath_ = std::move(path); }
  // Writes the log of the remaining entries, in walk order, in text mode; false when the file
  // could not be written (the entries go all the same).
  bool WriteResourceLog();

  // Called by ReleaseAll while entries remain, before they are deleted, after the log.
  // None by default.
  using ResourceLog = void (*)(HandleRegistry& registry);
  static ResourceLog& ResourceLogHook();

 private:
  // Tests register objects under kinds whose family is not built, with policies of their own.
  friend class HandleRegistryTestAccess;

  // The one registration all the typed ones go through.
  uint32_t Register(void* object, HandleKind kind, const HandlePolicy& policy);
  uint32_t Insert(HandleEntry* entry);
  template <typename T>
  T* LookupObject(uint32_t handle, HandleKind kind) const {
    HandleEntry* entry = LookupKind(handle, kind);
    return entry ? static_cast<T*>(entry->Object()) : nullptr;
  }

  OwningHashTable table_;
  // The entry found last: a host walking the tree calls export after export on one handle.
  mutable HandleEntry* lastFound_ = nullptr;
  HashTable::Iterator walk_;
  // The entries of objects not made for their handle, by object (an object has at most one entry).
  std::unordered_map<const void*, HandleEntry*> byObject_;
  uint32_t nextNumber_ = 2;
  std::string logPath_;
  bool logged_ = false;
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
