// The handle registry: the numbers the host knows engine objects by.
//
// A handle is a number from 2 upward, never reused within one engine run, with a kind and a
// 16-bit lock count. The registry is a 32-bucket hash table that owns its entries, keyed by the
// four little-endian bytes of the number. Registering an object that already has a handle adds a
// lock to that handle. The last unlock removes the entry.
#pragma once

#include <cstdint>

#include "core/HashTable.h"

namespace vm {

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

class HandleEntry : public HashRecord {
 public:
  HandleEntry(uint32_t number, HandleKind kind, void* object);

  const char* KeyText() const override { return reinterpret_cast<const char*>(key_); }
  size_t KeyLength() const override { return sizeof(key_); }

  uint32_t Number() const { return number_; }
  HandleKind Kind() const { return kind_; }
  void* Object() const { return object_; }
  uint16_t Locks() const { return locks_; }
  uint16_t AddLock() { return ++locks_; }
  uint16_t DropLock() { return --locks_; }

 private:
  unsigned char key_[4];
  uint32_t number_;
  HandleKind kind_;
  void* object_;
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
  HandleEntry* Lookup(uint32_t handle) const;
  HandleEntry* FindByObject(const void* object);
  // One lock less; at 0 the entry goes. Answers the remaining count, or kUnknownHandle for 0 or
  // a handle the registry does not hold.
  uint16_t Unlock(uint32_t handle);
  // Unlinks the entry without deleting it.
  void Remove(HandleEntry* entry);
  HandleEntry* First();
  HandleEntry* Next();
  int Count();

  // Called by the destructor while entries remain, before they are deleted; writes the resource
  // log. None by default.
  using ResourceLog = void (*)(HandleRegistry& registry);
  static ResourceLog& ResourceLogHook();

 private:
  HashTable table_;
  uint32_t nextNumber_ = 2;
};

}  // namespace vm
