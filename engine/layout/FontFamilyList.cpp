// Placeholder font-family list.
#include "layout/FontFamilyList.h"

#include <memory>

namespace vm {

namespace {

std::unique_ptr<FontFamilyList>& ListSlot() {
  static std::unique_ptr<FontFamilyList> list;
  return list;
}

}  // namespace

void FontFamilyList::Rebuild() { ++rebuilds_; }

FontFamilyList* FontFamilies() { return ListSlot().get(); }
void FontFamiliesCreate() { ListSlot() = std::make_unique<FontFamilyList>(); }
void FontFamiliesDestroy() { ListSlot().reset(); }

}  // namespace vm
