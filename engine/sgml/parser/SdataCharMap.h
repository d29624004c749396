// The bytes 0x80 to 0xFF of one document type mapped to the SDATA entities that stand for them.
#pragma once

#include <array>
#include <cstdint>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/OwnerList.h"
#include "core/RefCounted.h"

namespace vm {

class ExtId;

// Made by the SDATA map and kept in its cache, which holds no use of its own: the last Release
// deletes the map, which takes it out of the cache.
class SdataCharMap : public OwnerListItem, public RefCounted<SdataCharMap> {
 public:
  static constexpr int kFirstByte = 0x80;
  static constexpr int kSlots = 128;

  // Takes a use of the identifier.
  explicit SdataCharMap(ExtId* docType);

  ExtId* DocType() const { return docType_.Get(); }
  // The entity name for a byte, none for a byte below 0x80 or an empty slot.
  Atom* NameFor(uint8_t byte) const {
    return byte >= kFirstByte ? slots_[byte - kFirstByte].Get() : nullptr;
  }
  // Fills an empty slot with a use of the name; false (nothing taken) when the slot is full.
  bool SetName(uint8_t byte, Atom* name);

 private:
  friend class RefCounted<SdataCharMap>;
  ~SdataCharMap() override;

  CountedRef<ExtId> docType_;
  std::array<CountedRef<Atom>, kSlots> slots_{};
};

}  // namespace vm
