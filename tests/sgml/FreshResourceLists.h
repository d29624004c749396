// Gives a test empty engine-wide CATALOG and ENTITYRC lists, and empties them again after it.
#pragma once

#include "sgml/resources/CatalogList.h"
#include "sgml/resources/EntityRcList.h"

namespace vm::test {

class FreshResourceLists {
 public:
  FreshResourceLists() { Renew(); }
  ~FreshResourceLists() { Renew(); }
  FreshResourceLists(const FreshResourceLists&) = delete;
  FreshResourceLists& operator=(const FreshResourceLists&) = delete;

 private:
  static void Renew() {
    EntityRcsDestroy();
    CatalogsDestroy();
    CatalogsCreate();
    EntityRcsCreate();
  }
};

}  // namespace vm::test
