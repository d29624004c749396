// The kept-documents cache: documents that stay loaded after their last view closed, most
// recently remembered first, as many as the context's capacity allows.
#pragma once

#include <cstdint>

#include "core/CountedRef.h"
#include "core/SList.h"

namespace vm {

class ExtId;
class SgmlDoc;

// Holds one use of its document.
class DocCacheEntry : public SListItem {
 public:
  explicit DocCacheEntry(SgmlDoc* doc);
  ~DocCacheEntry() override;
  SgmlDoc* Doc() const { return doc_.Get(); }
  DocCacheEntry* NextEntry() const { return static_cast<DocCacheEntry*>(Next()); }

 private:
  CountedRef<SgmlDoc> doc_;
};

class DocCache : public SList {
 public:
  // The first entry whose document came from an identifier equal to this one; documents without
  // an identifier never match.
  DocCacheEntry* Find(const ExtId* entity) const;
  // Moves the document's entry to the front, or makes one there. Before a new entry goes in,
  // entries leave from the back until the count is below the capacity: a lowered capacity trims
  // the cache, and a capacity of 0 or less remembers nothing. The context hears of every call.
  void Remember(SgmlDoc* doc);
  // Deletes the entry of the identifier, when there is one, and tells the context.
  void Drop(const ExtId* entity);
  // Deletes every entry and tells the context (when there was one).
  void DropAll();

  int32_t Count() const { return count_; }
  DocCacheEntry* FirstEntry() const { return static_cast<DocCacheEntry*>(First()); }

 private:
  DocCacheEntry* Unlink(DocCacheEntry* entry);
  void DropLast();

  int32_t count_ = 0;
};

}  // namespace vm
