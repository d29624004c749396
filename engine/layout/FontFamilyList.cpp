// The installed font families, from the drawing layer's enumeration.
#include "layout/FontFamilyList.h"

#include <strings.h>

#include <memory>

#include "gdi/Fonts.h"

namespace vm {

namespace {

std::unique_ptr<FontFamilyList>& ListSlot() {
  static std::unique_ptr<FontFamilyList> list;
  return list;
}

}  // namespace

void FontFamilyList::Rebuild() {
  ++rebuilds_;
  families_.clear();
  for (const gdi::FontFamilyInfo& info : gdi::EnumFontFamilies()) {
    bool known = false;
    for (const FontFamily& family : families_) known = known || family.face == info.name;
    if (!known) families_.push_back({info.name, static_cast<uint8_t>(info.charset), static_cast<uint8_t>(info.pitch)});
  }
}

const FontFamily* FontFamilyList::Find(const char* face) const {
  if (!face) return nullptr;
  for (const FontFamily& family : families_) {
    if (strcasecmp(family.face.c_str(), face) == 0) return &family;
  }
  return nullptr;
}

FontFamilyList* FontFamilies() { return ListSlot().get(); }
void FontFamiliesCreate() { ListSlot() = std::make_unique<FontFamilyList>(); }
void FontFamiliesDestroy() { ListSlot().reset(); }

}  // namespace vm
