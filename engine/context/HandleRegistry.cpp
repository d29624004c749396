// Handle registry and lock protocol.
#include "context/HandleRegistry.h"

#include "context/DocSelSet.h"
#include "context/DocTagSet.h"
#include "context/ExtEntHandle.h"
#include "web/TagCursor.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/OutFile.h"
#include "sgml/resources/ExtId.h"

namespace vm {

// Gives objects numeric handles and keeps each object held while its entry exists. Entries are
// found by number through table_ and, unless the object is owned, by address through byObject_.
// Registering a known object adds a lock to its entry, and Unlock drops one and deletes the entry
// at zero, whose destructor lets go of the object. An entry has to go through Remove before it is
// deleted, or the two indexes and lastFound_ would keep a dangling pointer. First and Next share
// one walk position, so walks cannot be nested.
HandleEntry::HandleEntry(uint32_t number, HandleKind kind, void* object,
                         const HandlePolicy& policy)
    : number_(number), kind_(kind), object_(object), policy_(&policy) {
  // The low byte comes first, and Lookup has to build its search key in the same order: number 258
  // becomes 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) key_[i] = static_cast<unsigned char>(number >> (8 * i));
  if (policy_->take) policy_->take(object_);
}

HandleEntry::~HandleEntry() {
  if (policy_->letGo) policy_->letGo(object_);
}

HandleRegistry::HandleRegistry() : table_(kBuckets) {}

HandleRegistry::~HandleRegistry() {
  // The entries go first, because Remove still works on both indexes.
  ReleaseAll();
  byObject_.clear();
  table_.Clear();
}

void HandleRegistry::ReleaseAll() {
  // The log is written and the hook called just once, on the first release that finds entries
  // left; the flag is set beforehand, so a nested release does not log again.
  if (!logged_ && First()) {
    logged_ = true;
    if (!logPath_.empty()) WriteResourceLog();
    if (ResourceLogHook()) ResourceLogHook()(*this);
  }
  // Deleting an entry lets go of its object, which may end or register others (a web that
  // goes with its last document walks the registry): start again after each.
  while (HandleEntry* entry = First()) {
    // Taken out before the delete, so that code run by letting go of the object can no longer find
    // this entry.
    Remove(entry);
    delete entry;
  }
}

ExtId* HandleRegistry::ExternalIdOf(const HandleEntry& entry) {
  auto externalId = entry.Policy().externalId;
  return externalId ? externalId(entry.Object()) : nullptr;
}

bool HandleRegistry::Equal(const HandleEntry& a, const HandleEntry& b) {
  if (a.Kind() != b.Kind()) return false;
  if (a.Object() == b.Object()) return true;
  auto equal = a.Policy().equal;
  // The comparer casts both objects to the type its policy knows, so both entries must share that
  // very policy. Without a comparer, different objects are unequal.
  return equal && &a.Policy() == &b.Policy() && equal(a.Object(), b.Object());
}

const char* HandleRegistry::KindName(HandleKind kind) {
  static const char* const kNames[] = {"HDTD", "HDOC",    "HSSH", "HNAV", "HWEB",   "HANCHOR",
                                       "HTAG", "HENT",    "HNOT", "HTAGSET", "HSELSET"};
  return kNames[static_cast<int>(kind)];
}

// Writes one item per remaining entry: the kind's name, then the public identifier and the path
// where the object has them. The answer is true only when closing the file reports 1.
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

// Answers the object's handle number, or 0 for a null object. A shared object keeps a single
// number however often it is registered, each time with one more lock to be dropped by Unlock; an
// owned object gets a new entry every time.
uint32_t HandleRegistry::Register(void* object, HandleKind kind, const HandlePolicy& policy) {
  if (!object) return 0;
  // An owned object is made for its handle, so it has none yet.
  if (policy.hold != HandlePolicy::Hold::kOwned) {
    if (HandleEntry* existing = FindByObject(object)) {
      if (existing->Kind() != kind) ShowEngineMessage(kMsgInternalError, kIePlaceHandleKind);
      // With the lock count at its limit the registration is refused, and the existing entry stays
      // as it was.
      if (existing->Locks() == HandleEntry::kMaxLocks) return 0;
      existing->AddLock();
      return existing->Number();
    }
  }
  return Insert(new HandleEntry(nextNumber_, kind, object, policy));
}

uint32_t HandleRegistry::RegisterDoc(SgmlDoc* document) {
  return Register(document, HandleKind::kDoc, PolicyOf(HandleKind::kDoc));
}

uint32_t HandleRegistry::RegisterDtd(DtdSnapshot* snapshot) {
  return Register(snapshot, HandleKind::kDtd, PolicyOf(HandleKind::kDtd));
}

uint32_t HandleRegistry::RegisterNotation(Notation* notation) {
  return Register(notation, HandleKind::kNot, PolicyOf(HandleKind::kNot));
}

uint32_t HandleRegistry::RegisterSsh(StyleSheet* sheet) {
  return Register(sheet, HandleKind::kSsh, PolicyOf(HandleKind::kSsh));
}

uint32_t HandleRegistry::RegisterNav(Navigator* navigator) {
  return Register(navigator, HandleKind::kNav, PolicyOf(HandleKind::kNav));
}

uint32_t HandleRegistry::RegisterWeb(WebFace* web) {
  return Register(web, HandleKind::kWeb, PolicyOf(HandleKind::kWeb));
}

uint32_t HandleRegistry::RegisterAnchor(WebAnchor* anchor) {
  return Register(anchor, HandleKind::kAnchor, PolicyOf(HandleKind::kAnchor));
}

uint32_t HandleRegistry::RegisterTag(SgmlDoc* document, ElemNode* element) {
  if (!document) return 0;
  return Register(new TagCursor(document, element), HandleKind::kTag,
                  PolicyOf(HandleKind::kTag));
}

uint32_t HandleRegistry::RegisterTag(const TreeCursor& cursor) {
  if (!cursor.Document()) return 0;
  return Register(new TagCursor(cursor), HandleKind::kTag, PolicyOf(HandleKind::kTag));
}

uint32_t HandleRegistry::RegisterEnt(ExtId* entity) {
  // Cast to the base before it becomes a void pointer: the policy casts that pointer back to
  // EntHandle, not to the derived class.
  return Register(static_cast<EntHandle*>(new ExtEntHandle(entity)), HandleKind::kEnt,
                  PolicyOf(HandleKind::kEnt));
}

uint32_t HandleRegistry::RegisterDocEnt(SgmlDoc* document, Entity* entity) {
  if (!document || !entity) return 0;
  return Register(static_cast<EntHandle*>(new DocEntHandle(document, entity)), HandleKind::kEnt,
                  PolicyOf(HandleKind::kEnt));
}

uint32_t HandleRegistry::RegisterDtdEnt(DtdSnapshot* snapshot, Entity* entity) {
  if (!snapshot || !entity) return 0;
  return Register(static_cast<EntHandle*>(new DtdEntHandle(snapshot, entity)), HandleKind::kEnt,
                  PolicyOf(HandleKind::kEnt));
}

uint32_t HandleRegistry::RegisterTagSet(std::unique_ptr<DocTagSet> set) {
  if (!set) return 0;
  // Ownership passes to the entry, whose policy deletes the set when the last lock is dropped.
  return Register(set.release(), HandleKind::kTagSet, PolicyOf(HandleKind::kTagSet));
}

uint32_t HandleRegistry::RegisterSelSet(std::unique_ptr<DocSelSet> set) {
  if (!set) return 0;
  return Register(set.release(), HandleKind::kSelSet, PolicyOf(HandleKind::kSelSet));
}

// Entries go whatever their lock count; kinds without a refersTo function, such as style sheets,
// stay. The document's own entry is among those removed, so the pointer is only compared here and
// not followed.
void HandleRegistry::RemoveDocumentHandles(SgmlDoc* document) {
  auto refersTo = [document](const HandleEntry& entry) {
    auto refers = entry.Policy().refersTo;
    return refers && refers(entry.Object(), document);
  };
  // Deleting an entry lets go of its object, which may end others' entries: start again.
  bool removed = true;
  while (removed) {
    removed = false;
    for (HandleEntry* entry = First(); entry; entry = Next()) {
      if (!refersTo(*entry)) continue;
      Remove(entry);
      delete entry;
      removed = true;
      break;
    }
  }
}

uint32_t HandleRegistry::Insert(HandleEntry* entry) {
  ++nextNumber_;
  table_.Insert(entry);
  // An owned object (a cursor, a set) is made for its one handle and never looked up by address.
  if (entry->Policy().hold != HandlePolicy::Hold::kOwned) byObject_.emplace(entry->Object(), entry);
  return entry->Number();
}

// Answers none for handle 0, for an unknown number and for a handle of another kind.
HandleEntry* HandleRegistry::LookupKind(uint32_t handle, HandleKind kind) const {
  HandleEntry* entry = handle ? Lookup(handle) : nullptr;
  return entry && entry->Kind() == kind ? entry : nullptr;
}

HandleEntry* HandleRegistry::Lookup(uint32_t handle) const {
  // Repeated use of one handle skips the table search. Remove resets this pointer, so it does not
  // outlive its entry.
  if (lastFound_ && lastFound_->Number() == handle) return lastFound_;
  unsigned char key[4];
  for (int i = 0; i < 4; ++i) key[i] = static_cast<unsigned char>(handle >> (8 * i));
  HandleEntry* entry = static_cast<HandleEntry*>(table_.Find(key, sizeof(key)));
  if (entry) lastFound_ = entry;
  return entry;
}

HandleEntry* HandleRegistry::FindByObject(const void* object) const {
  auto found = byObject_.find(object);
  return found == byObject_.end() ? nullptr : found->second;
}

// Answers the locks left, or kUnknownHandle for 0 and for numbers not in the table. At 0 left the
// entry is gone and its number no longer resolves.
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
  if (entry == lastFound_) lastFound_ = nullptr;
  auto found = byObject_.find(entry->Object());
  // Owned objects are not indexed by address, so a record found here is erased only if it belongs
  // to this very entry.
  if (found != byObject_.end() && found->second == entry) byObject_.erase(found);
  table_.RemoveRecord(entry);
}

HandleEntry* HandleRegistry::First() {
  walk_ = table_.begin();
  return static_cast<HandleEntry*>(*walk_);
}

HandleEntry* HandleRegistry::Next() {
  // At the end the position stays put and the answer is null again, so calling once more does no
  // harm.
  if (*walk_) ++walk_;
  return static_cast<HandleEntry*>(*walk_);
}

int HandleRegistry::Count() const { return static_cast<int>(table_.RecordCount()); }

}  // namespace vm
