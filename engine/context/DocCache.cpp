// The kept-documents cache.
#include "context/DocCache.h"

#include <memory>

#include "context/EngineContext.h"
#include "core/Reentry.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"

namespace vm {

DocCacheEntry::DocCacheEntry(SgmlDoc* doc) : doc_(CountedRef<SgmlDoc>::Share(doc)) {}

DocCacheEntry::~DocCacheEntry() = default;

DocCacheEntry* DocCache::Find(const ExtId* entity) const {
  if (!entity) return nullptr;
  for (DocCacheEntry* e = FirstEntry(); e; e = e->NextEntry()) {
    ExtId* id = e->Doc()->Entity();
    if (id && id->Equals(*entity)) return e;
  }
  return nullptr;
}

DocCacheEntry* DocCache::Unlink(DocCacheEntry* entry) {
  SListItem* previous = nullptr;
  for (SListItem* item = First(); item && item != entry; item = item->Next()) previous = item;
  return static_cast<DocCacheEntry*>(RemoveAfter(previous));
}

void DocCache::DropLast() {
  SListItem* previous = nullptr;
  SListItem* last = First();
  while (last && last->Next()) {
    previous = last;
    last = last->Next();
  }
  if (!last) return;
  std::shared_ptr<SListItem> entry(RemoveAfter(previous));
  --count_;
  // From inside a host call an export beneath may still be working on the document: the entry's
  // use of it goes when the outermost frame returns.
  if (TeardownsWait()) RunWhenSafe([entry] {});
}

void DocCache::Remember(SgmlDoc* doc) {
  EngineContext* context = CurrentEngineContext();
  int32_t capacity = context ? context->DocCacheCapacity() : 0;
  DocCacheEntry* found = Find(doc->Entity());
  if (found) {
    Push(Unlink(found));
  } else {
    // A capacity lowered below the count trims here; 0 or less keeps nothing.
    while (count_ > 0 && count_ >= capacity) DropLast();
    if (capacity > 0) {
      Push(new DocCacheEntry(doc));
      ++count_;
    }
  }
  if (context) context->OnDocCacheChanged(this);
}

void DocCache::Drop(const ExtId* entity) {
  DocCacheEntry* found = Find(entity);
  if (!found) return;
  // Out of the list and the count before the document goes, which may call the host.
  std::unique_ptr<DocCacheEntry> entry(Unlink(found));
  --count_;
  entry.reset();
  if (EngineContext* context = CurrentEngineContext()) context->OnDocCacheChanged(this);
}

void DocCache::DropAll() {
  if (!First()) return;
  // An entry is out of the list before its document goes, which may call the host.
  while (SListItem* entry = PopFirst()) {
    --count_;
    delete entry;
  }
  if (EngineContext* context = CurrentEngineContext()) context->OnDocCacheChanged(this);
}

}  // namespace vm
