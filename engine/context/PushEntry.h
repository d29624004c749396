// Entries of the host context's stacks of pushed catalogs and pushed ENTITYRC files.
#pragma once

#include "core/SList.h"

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

// An ENTITYRC file the host pushed, and whether the push linked it into the context's ENTITYRC.
class EntityRcPushEntry : public SListItem {
 public:
  EntityRcPushEntry(EntityRc* file, bool linked) : file_(file), linked_(linked) {}
  EntityRc* File() const { return file_; }
  bool Linked() const { return linked_; }

 private:
  EntityRc* file_;
  bool linked_;
};

}  // namespace vm
