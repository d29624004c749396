// The bytes 0x80 to 0xFF of one document type mapped to the SDATA entities that stand for them.
#pragma once

#include <array>
#include <cstdint>

#include "core/OwnerList.h"

namespace vm {

class Atom;
class ExtId;

// Made by the SDATA map and kept in its cache, which holds no use of its own: the last Release
// deletes the map, which takes it out of the cache.
class SdataCharMap : public OwnerListItem {
 public:
  static constexpr int kFirstByte = 0x80;
  static constexpr int kSlots = 128;

  // Takes a use of the identifier; the use count starts at 1.
  explicit SdataCharMap(ExtId* docType);
  ~SdataCharMap() override;

  void AddUse() { ++uses_; }
  void Release() {
    if (--uses_ == 0) delete this;
  }
  uint16_t Uses() const { return uses_; }

  ExtId* DocType() const { return docType_; }
  // The entity name for a byte, none for a byte below 0x80 or an empty slot.
  Atom* NameFor(uint8_t byte) const {
    return byte >= kFirstByte ? slots_[byte - kFirstByte] : nullptr;
  }
  // Fills an empty slot with a use of the name; false (nothing taken) when the slot is full.
  bool SetName(uint8_t byte, Atom* name);

 private:
  ExtId* docType_;
  std::array<Atom*, kSlots> slots_{};
  uint16_t uses_ = 1;
};

}  // namespace vm
