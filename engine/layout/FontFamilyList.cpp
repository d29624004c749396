// The installed font families, from the drawing layer's enumeration.
#include "layout/FontFamilyList.h"

#include <strings.h>

#include <memory>

#include "gdi/Fonts.h"

namespace vm {

namespace {

// Holds the engine-wide list of font families and fills it from the drawing layer, at once or on
// first read. Rebuild empties the list and either fills it on the spot or sets the pending flag,
// which Families and Find settle through FillIfPending. FontFamilies answers null until
// FontFamiliesCreate has run and again after FontFamiliesDestroy.
std::unique_ptr<FontFamilyList>& ListSlot() {
  static std::unique_ptr<FontFamilyList> list;
  return list;
}

}  // namespace

void FontFamilyList::Rebuild() {
  ++rebuilds_;
  std::lock_guard<std::mutex> hold(fillLock_);
  families_.clear();
  // The switch is read now, as an enumeration now would read it.
  bool fixed = gdi::FixedMetricFonts();
  pending_ = !fixed;
  if (fixed) Fill(gdi::EnumFontFamilies());
}

void FontFamilyList::Fill(const std::vector<gdi::FontFamilyInfo>& infos) const {
  for (const gdi::FontFamilyInfo& info : infos) {
    bool known = false;
    // Names are compared exactly, so faces that differ in case are both kept and Find returns the
    // earlier.
    for (const FontFamily& family : families_) known = known || family.face == info.name;
    if (!known) families_.push_back({info.name, static_cast<uint8_t>(info.charset), static_cast<uint8_t>(info.pitch)});
  }
}

void FontFamilyList::FillIfPending() const {
  // Pairs with the release store below: a reader that sees false also sees the filled list.
  if (!pending_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> hold(fillLock_);
  // Another thread may have filled the list while this one waited for the lock.
  if (!pending_.load(std::memory_order_relaxed)) return;
  Fill(gdi::EnumInstalledFontFamilies());
  pending_.store(false, std::memory_order_release);
}

const std::vector<FontFamily>& FontFamilyList::Families() const {
  FillIfPending();
  return families_;
}

const FontFamily* FontFamilyList::Find(const char* face) const {
  if (!face) return nullptr;
  for (const FontFamily& family : Families()) {
    if (strcasecmp(family.face.c_str(), face) == 0) return &family;
  }
  return nullptr;
}

FontFamilyList* FontFamilies() { return ListSlot().get(); }
void FontFamiliesCreate() { ListSlot() = std::make_unique<FontFamilyList>(); }
void FontFamiliesDestroy() { ListSlot().reset(); }

}  // namespace vm
