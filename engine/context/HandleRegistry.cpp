// Handle registry and lock protocol.
#include "context/HandleRegistry.h"

#include "context/ExtEntHandle.h"
#include "context/TagCursor.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/OutFile.h"
#include "sgml/resources/ExtId.h"
#include "sgml/model/DtdSnapshot.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

HandleEntry::HandleEntry(uint32_t number, HandleKind kind, void* object, ReleaseHold release)
    : number_(number), kind_(kind), object_(object), release_(release) {
  for (int i = 0; i < 4; ++i) key_[i] = static_cast<unsigned char>(number >> (8 * i));
}

HandleEntry::HandleEntry(uint32_t number, HandleKind kind, std::unique_ptr<HandleObject> owned)
    : HandleEntry(number, kind, owned.get()) {
  owned_ = std::move(owned);
}

HandleEntry::~HandleEntry() {
  if (release_) release_(object_);
}

HandleRegistry::HandleRegistry() : table_(kBuckets) {}

HandleRegistry::~HandleRegistry() {
  if (First()) {
    if (!logPath_.empty()) WriteResourceLog();
    if (ResourceLogHook()) ResourceLogHook()(*this);
  }
  byObject_.clear();
  table_.Clear();
}

ExtId* HandleRegistry::ExternalIdOf(const HandleEntry& entry) {
  switch (entry.Kind()) {
    case HandleKind::kDtd:
      return static_cast<DtdSnapshot*>(entry.Object())->Id();
    case HandleKind::kDoc:
      return static_cast<SgmlDoc*>(entry.Object())->Entity();
    case HandleKind::kEnt:
      return static_cast<ExtEntHandle*>(entry.Object())->Entity();
    default:
      return nullptr;
  }
}

const char* HandleRegistry::KindName(HandleKind kind) {
  static const char* const kNames[] = {"HDTD", "HDOC",    "HSSH", "HNAV", "HWEB",   "HANCHOR",
                                       "HTAG", "HENT",    "HNOT", "HTAGSET", "HSELSET"};
  return kNames[static_cast<int>(kind)];
}

bool HandleRegistry::WriteResourceLog() {
  // The name is taken over, never followed: a link planted there does not redirect the log.
  OutFile log(logPath_.c_str(), true, OutFile::AtLink::kReplace);
  log.PutStr("Unlocked Objects\n\n");
  for (HandleEntry* entry = First(); entry; entry = Next()) {
    log.PutStr(KindName(entry->Kind()));
    ExtId* id = ExternalIdOf(*entry);
    if (!id) {
      log.PutStr("\n");
      continue;
    }
    if (const char* publicId = id->GetPublicId()) {
      log.PutStr("\n\tPUBLIC ");
      log.PutStr(publicId);
    }
    if (std::optional<std::string> path = id->GetPath()) {
      log.PutStr("\n\tSYSTEM ");
      log.PutStr(path->c_str());
    }
    log.PutStr("\n\n");
  }
  return log.Close() == 1;
}

HandleRegistry::ResourceLog& HandleRegistry::ResourceLogHook() {
  static ResourceLog hook = nullptr;
  return hook;
}

uint32_t HandleRegistry::Register(void* object, HandleKind kind) {
  if (HandleEntry* existing = FindByObject(object)) {
    if (existing->Kind() != kind) ShowEngineMessage(kMsgInternalError, kIePlaceHandleKind);
    if (existing->Locks() == HandleEntry::kMaxLocks) return 0;
    existing->AddLock();
    return existing->Number();
  }
  return Insert(new HandleEntry(nextNumber_, kind, object));
}

uint32_t HandleRegistry::RegisterHeld(void* object, HandleKind kind, void (*hold)(void*),
                                      HandleEntry::ReleaseHold release) {
  if (!object) return 0;
  if (FindByObject(object)) return Register(object, kind);
  hold(object);
  return Insert(new HandleEntry(nextNumber_, kind, object, release));
}

uint32_t HandleRegistry::RegisterDoc(SgmlDoc* document) {
  return RegisterHeld(
      document, HandleKind::kDoc, [](void* object) { static_cast<SgmlDoc*>(object)->AddRef(); },
      [](void* object) { static_cast<SgmlDoc*>(object)->Release(); });
}

uint32_t HandleRegistry::RegisterDtd(DtdSnapshot* snapshot) {
  return RegisterHeld(
      snapshot, HandleKind::kDtd,
      [](void* object) { static_cast<DtdSnapshot*>(object)->AddRef(); },
      [](void* object) { static_cast<DtdSnapshot*>(object)->Release(); });
}

uint32_t HandleRegistry::RegisterNotation(Notation* notation) {
  return RegisterHeld(
      notation, HandleKind::kNot, [](void* object) { static_cast<Notation*>(object)->AddRef(); },
      [](void* object) { static_cast<Notation*>(object)->Release(); });
}

TagCursor* HandleRegistry::LookupTagHandle(uint32_t handle) const {
  HandleEntry* entry = LookupKind(handle, HandleKind::kTag);
  return entry ? static_cast<TagCursor*>(entry->Object()) : nullptr;
}

ExtEntHandle* HandleRegistry::LookupEntHandle(uint32_t handle) const {
  HandleEntry* entry = LookupKind(handle, HandleKind::kEnt);
  return entry ? static_cast<ExtEntHandle*>(entry->Object()) : nullptr;
}

void HandleRegistry::RemoveDocumentHandles(SgmlDoc* document) {
  auto refersTo = [document](HandleEntry* entry) {
    switch (entry->Kind()) {
      case HandleKind::kDoc:
        return entry->Object() == document;
      case HandleKind::kTag:
        return static_cast<TagCursor*>(entry->Object())->Document() == document;
      default:
        return false;
    }
  };
  bool removed = true;
  while (removed) {
    removed = false;
    for (HandleEntry* entry = First(); entry; entry = Next()) {
      if (!refersTo(entry)) continue;
      Remove(entry);
      delete entry;
      removed = true;
      break;
    }
  }
}

uint32_t HandleRegistry::RegisterTag(SgmlDoc* document, ElemNode* element) {
  return Insert(new HandleEntry(nextNumber_, HandleKind::kTag,
                                std::make_unique<TagCursor>(document, element)));
}

uint32_t HandleRegistry::RegisterEnt(ExtId* entity) {
  return Insert(
      new HandleEntry(nextNumber_, HandleKind::kEnt, std::make_unique<ExtEntHandle>(entity)));
}

uint32_t HandleRegistry::Insert(HandleEntry* entry) {
  ++nextNumber_;
  table_.Insert(entry);
  byObject_.emplace(entry->Object(), entry);
  return entry->Number();
}

HandleEntry* HandleRegistry::LookupKind(uint32_t handle, HandleKind kind) const {
  HandleEntry* entry = handle ? Lookup(handle) : nullptr;
  return entry && entry->Kind() == kind ? entry : nullptr;
}

HandleEntry* HandleRegistry::Lookup(uint32_t handle) const {
  unsigned char key[4];
  for (int i = 0; i < 4; ++i) key[i] = static_cast<unsigned char>(handle >> (8 * i));
  return static_cast<HandleEntry*>(table_.Find(key, sizeof(key)));
}

HandleEntry* HandleRegistry::FindByObject(const void* object) const {
  auto found = byObject_.find(object);
  return found == byObject_.end() ? nullptr : found->second;
}

uint16_t HandleRegistry::Unlock(uint32_t handle) {
  HandleEntry* entry = handle ? Lookup(handle) : nullptr;
  if (!entry) return kUnknownHandle;
  uint16_t left = entry->DropLock();
  if (left == 0) {
    Remove(entry);
    delete entry;
  }
  return left;
}

void HandleRegistry::Remove(HandleEntry* entry) {
  auto found = byObject_.find(entry->Object());
  if (found != byObject_.end() && found->second == entry) byObject_.erase(found);
  table_.RemoveRecord(entry);
}

HandleEntry* HandleRegistry::First() {
  walk_ = table_.begin();
  return static_cast<HandleEntry*>(*walk_);
}

HandleEntry* HandleRegistry::Next() {
  if (*walk_) ++walk_;
  return static_cast<HandleEntry*>(*walk_);
}

int HandleRegistry::Count() const { return static_cast<int>(table_.RecordCount()); }

}  // namespace vm
