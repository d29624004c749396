// A document's arena, which also holds the uses of what its nodes and values point at.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/Arena.h"

namespace vm {

class Atom;
class AttrDef;
class ElementType;
class Entity;

// The arena of one document's nodes and attribute values. The objects they point at (element
// types, attribute definitions, interned values, entities) are held here, one use per distinct
// object however many nodes name it, and given back when the arena goes. So nothing in the arena
// needs a destructor, and a document of half a million nodes frees them with its blocks instead
// of visiting each.
//
// Each Hold first looks in a small table of recently held objects, indexed by address: a large
// document names a few hundred objects from millions of places, so the lookup nearly always ends
// there and the set behind it is consulted only for an object not seen lately.
class DocArena : public Arena {
 public:
  DocArena() = default;
  ~DocArena();

  void Hold(ElementType* type) { HoldObject(type, kElementType); }
  void Hold(AttrDef* def) { HoldObject(def, kAttrDef); }
  void Hold(Atom* atom) { HoldObject(atom, kAtom); }
  void Hold(Entity* entity) { HoldObject(entity, kEntity); }
  // Distinct objects held.
  size_t HeldCount() const { return held_.size(); }

 private:
  enum Kind : uint8_t { kElementType, kAttrDef, kAtom, kEntity };
  struct Held {
    void* object;
    Kind kind;
  };
  static constexpr size_t kRecentSlots = 512;

  static size_t RecentSlot(const void* object) {
    auto bits = reinterpret_cast<uintptr_t>(object);
    return ((bits >> 4) ^ (bits >> 13)) & (kRecentSlots - 1);
  }
  void HoldObject(void* object, Kind kind) {
    const void*& recent = recent_[RecentSlot(object)];
    if (recent == object) return;  // hot: nearly every call ends here
    HoldNew(object, kind);
    recent = object;
  }
  void HoldNew(void* object, Kind kind);

  std::array<const void*, kRecentSlots> recent_{};
  std::unordered_set<const void*> known_;
  std::vector<Held> held_;
};

}  // namespace vm
