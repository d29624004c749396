// The handle family of exports: locks, kinds, identifiers and equality of handles.
#include <cstring>
#include <string>

#include "VmExportBodies.h"
#include "api/HostCopy.h"
#include "context/ExtEntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/TagCursor.h"
#include "core/StrRoutines.h"
#include "sgml/model/DtdSnapshot.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"

namespace vm {
namespace {

HandleRegistry& Handles() { return GetCurrentHost()->Handles(); }

HandleEntry* EntryOf(VmWord word) {
  uint32_t handle = HandleFromWord(word);
  return handle ? Handles().Lookup(handle) : nullptr;
}

ExtId* ExternalIdOf(const HandleEntry& entry) { return HandleRegistry::ExternalIdOf(entry); }

bool BothAnd(const char* a, const char* b) { return a && b; }

// Notations are equal by public identifier (byte for byte), else by system identifier, else by
// name (both without regard to case), whichever both have first.
bool NotationsEqual(const Notation& a, const Notation& b) {
  if (BothAnd(a.GetPublicId(), b.GetPublicId()))
    return std::strcmp(a.GetPublicId(), b.GetPublicId()) == 0;
  if (BothAnd(a.GetSystemId(), b.GetSystemId()))
    return StrCmpI(a.GetSystemId(), b.GetSystemId()) == 0;
  if (BothAnd(a.Name(), b.Name())) return StrCmpI(a.Name(), b.Name()) == 0;
  return false;
}

// External data entities compare their identifiers and notations; entities without notations
// compare their identifiers; one of each is never equal.
bool EntitiesEqual(ExtId* a, ExtId* b) {
  if (!a || !b) return false;
  auto* externalA = dynamic_cast<ExternalEntity*>(a);
  auto* externalB = dynamic_cast<ExternalEntity*>(b);
  if (externalA && externalB) return ExternalEntity::SameAs(*externalA, *externalB);
  return a->Equals(*b);
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmUnlockHandle(VmHandle handle) { return Handles().Unlock(HandleFromWord(handle)); }

VmWord VmLockHandle(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  // A count that holds the most locks takes no more: the host learns the lock was not taken.
  if (!entry || entry->Locks() == HandleEntry::kMaxLocks) return 0;
  return entry->AddLock();
}

VmWord VmGetLockCount(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  return entry ? entry->Locks() : 0;
}

VmWord VmGetHandleKind(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  return entry ? static_cast<VmWord>(entry->Kind()) + 1 : 0;
}

VmWord VmHandlesEqual(VmHandle first, VmHandle second) {
  HandleEntry* a = EntryOf(first);
  HandleEntry* b = EntryOf(second);
  if (!a || !b || a->Kind() != b->Kind()) return 0;
  if (a->Object() == b->Object()) return 1;
  switch (a->Kind()) {
    case HandleKind::kTag: {
      auto* tagA = static_cast<TagCursor*>(a->Object());
      auto* tagB = static_cast<TagCursor*>(b->Object());
      return tagA->Document() == tagB->Document() && tagA->Element() == tagB->Element();
    }
    case HandleKind::kEnt:
      return EntitiesEqual(static_cast<ExtEntHandle*>(a->Object())->Entity(),
                           static_cast<ExtEntHandle*>(b->Object())->Entity());
    case HandleKind::kNot:
      return NotationsEqual(*static_cast<Notation*>(a->Object()),
                            *static_cast<Notation*>(b->Object()));
    default:
      return 0;
  }
}

const char* VmGetPublicId(VmHandle handle) {
  HandleEntry* entry = EntryOf(handle);
  if (!entry) return nullptr;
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

char* VmGetStorageName(VmHandle handle, char* buffer, VmWord size) {
  HandleEntry* entry = EntryOf(handle);
  ExtId* id = entry ? ExternalIdOf(*entry) : nullptr;
  std::optional<std::string> path = id ? id->GetPath() : std::nullopt;
  if (!path) return nullptr;
  return CopyToHostBuffer(*path, buffer, size);
}

}  // namespace vm::exports
