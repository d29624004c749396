// Entries of the host context's stacks of pushed catalogs and pushed ENTITYRC files.
#pragma once

#include "core/CountedRef.h"
#include "core/SList.h"
#include "sgml/resources/EntityRc.h"

namespace vm {

class EntityRc;
class ResolverChain;

// A catalog the host pushed: the resolver chain that was installed for it.
class CatalogPushEntry : public SListItem {
 public:
  explicit CatalogPushEntry(ResolverChain* chain) : chain_(chain) {}
  ResolverChain* Chain() const { return chain_; }

 private:
  ResolverChain* chain_;
};

// An ENTITYRC file the host pushed (the entry holds a use of it), and whether the push linked it
// into the context's ENTITYRC.
class EntityRcPushEntry : public SListItem {
 public:
  EntityRcPushEntry(CountedRef<EntityRc> file, bool linked)
      : file_(std::move(file)), linked_(linked) {}
  EntityRc* File() const { return file_.Get(); }
  bool Linked() const { return linked_; }

 private:
  CountedRef<EntityRc> file_;
  bool linked_;
};

}  // namespace vm
