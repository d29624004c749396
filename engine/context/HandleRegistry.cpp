// Handle registry and lock protocol.
#include "context/HandleRegistry.h"

#include "context/ExtEntHandle.h"
#include "context/TagCursor.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"

namespace vm {

HandleEntry::HandleEntry(uint32_t number, HandleKind kind, void* object)
    : number_(number), kind_(kind), object_(object) {
  for (int i = 0; i < 4; ++i) key_[i] = static_cast<unsigned char>(number >> (8 * i));
}

HandleEntry::HandleEntry(uint32_t number, HandleKind kind, std::unique_ptr<HandleObject> owned)
    : HandleEntry(number, kind, owned.get()) {
  owned_ = std::move(owned);
}

HandleEntry::~HandleEntry() = default;

HandleRegistry::HandleRegistry() : table_(kBuckets) {}

HandleRegistry::~HandleRegistry() {
  if (First() && ResourceLogHook()) ResourceLogHook()(*this);
  byObject_.clear();
  table_.Clear();
}

HandleRegistry::ResourceLog& HandleRegistry::ResourceLogHook() {
  static ResourceLog hook = nullptr;
  return hook;
}

uint32_t HandleRegistry::Register(void* object, HandleKind kind) {
  if (HandleEntry* existing = FindByObject(object)) {
    if (existing->Kind() != kind) ShowEngineMessage(kMsgInternalError, kIePlaceHandleKind);
    existing->AddLock();
    return existing->Number();
  }
  return Insert(new HandleEntry(nextNumber_, kind, object));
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
