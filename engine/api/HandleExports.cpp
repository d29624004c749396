// The handle family of exports: locks, kinds, identifiers and equality of handles.
#include <string>

#include "VmExportBodies.h"
#include "api/HostCopy.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/Notation.h"
#include "sgml/resources/ExtId.h"

namespace vm {
namespace {

HandleRegistry& Handles() { return GetCurrentHost()->Handles(); }

// Null for the word 0 and for a number the registry does not hold. The entry belongs to the
// registry and is gone after its last unlock, so it must not be kept.
HandleEntry* EntryOf(VmWord word) {
  uint32_t handle = HandleFromWord(word);
  return handle ? Handles().Lookup(handle) : nullptr;
}

ExtId* ExternalIdOf(const HandleEntry& entry) { return HandleRegistry::ExternalIdOf(entry); }

}  // namespace
}  // namespace vm

namespace vm::exports {

// Passes on the registry's answer: 0 means the last lock went and the handle with it, 0xFFFF that
// no such handle was held.
VmWord VmUnlockHandle(VmHandle handle) { return Handles().Unlock(HandleFromWord(handle)); }

VmWord VmLockHandle(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  // A count that holds the most locks takes no more: the host learns the lock was not taken.
  if (!entry || entry->Locks() == HandleEntry::kMaxLocks) return 0;
  return entry->AddLock();
}

// A held entry has at least one lock, so 0 can only mean an unknown handle.
VmWord VmGetLockCount(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  return entry ? entry->Locks() : 0;
}

// Kinds are shifted by one to keep 0 for an unknown handle: kDtd (0) answers 1, kSelSet (10)
// answers 11.
VmWord VmGetHandleKind(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  return entry ? static_cast<VmWord>(entry->Kind()) + 1 : 0;
}

// An unknown handle equals nothing, not even itself.
VmWord VmHandlesEqual(VmHandle first, VmHandle second) {
  HandleEntry* a = EntryOf(first);
  HandleEntry* b = EntryOf(second);
  return a && b && HandleRegistry::Equal(*a, *b);
}

const char* VmGetPublicId(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  if (!entry) return nullptr;
  // A notation carries its own identifiers; other kinds are asked through their external
  // identifier, if they have one.
  if (entry->Kind() == HandleKind::kNot)
    return static_cast<Notation*>(entry->Object())->GetPublicId();
  ExtId* id = ExternalIdOf(*entry);
  return id ? id->GetPublicId() : nullptr;
}

const char* VmGetSystemId(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  if (!entry) return nullptr;
  if (entry->Kind() == HandleKind::kNot)
    return static_cast<Notation*>(entry->Object())->GetSystemId();
  ExtId* id = ExternalIdOf(*entry);
  return id ? id->GetSystemId() : nullptr;
}

// A path too long for the buffer is cut, not refused: with size 5, "/a/b/c" arrives as "/a/b".
char* VmGetStorageName(VmHandle handle, char* buffer, VmWord size) {
  HandleEntry* entry = EntryOf(handle);
  ExtId* id = entry ? ExternalIdOf(*entry) : nullptr;
  std::optional<std::string> path = id ? id->GetPath() : std::nullopt;
  if (!path) return nullptr;
  return CopyToHostBuffer(*path, buffer, size);
}

}  // namespace vm::exports
