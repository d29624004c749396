// Attribute definitions, the groups that keep one copy of each distinct definition of a name,
// and the counted lists through which element types and notations share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/RefCounted.h"
#include "core/SList.h"
#include "core/SmallBlockPool.h"
#include "sgml/model/NameList.h"

namespace vm {

class Atom;
class NameList;

// Definition flags.
enum AttrDefFlag : uint8_t {
  kAttrDefId = 0x01,
  kAttrDefIdref = 0x02,
  kAttrDefList = 0x04,       // the value is tokens separated by blanks
  kAttrDefAttLink = 0x20,    // the name has ATTLINK rules
  kAttrDefNotIdref = 0x40,   // never an ID reference for checks and links
};

// One attribute definition. The declared value and default kind are reserved-name codes (a
// name-token group is 0, CDATA 29; a given default is 0, IMPLIED 25). Counted: the group holds
// the first use; lists and values hold the others.
class AttrDef : public SListItem, public RefCounted<AttrDef>, public PooledObject {
 public:
  AttrDef(CountedRef<Atom> name, int declaredValue, int defaultKind, int flags,
          std::unique_ptr<NameList> group, CountedRef<Atom> defaultValue);

  // Declared value IDREF or IDREFS, without flag 0x40.
  static bool IsIdRef(const AttrDef* def);
  // A new definition with the same name, values, flags, an equal token group and default.
  static CountedRef<AttrDef> Copy(const AttrDef* def);

  Atom* Name() const { return name_.Get(); }
  const char* NameText() const;
  int DeclaredValue() const { return declaredValue_; }
  int DefaultKind() const { return defaultKind_; }
  int Flags() const { return flags_; }
  void SetFlags(int flags) { flags_ = static_cast<uint8_t>(flags); }
  NameList* Group() const { return group_.get(); }
  Atom* DefaultValue() const { return defaultValue_.Get(); }
  AttrDef* NextDef() const { return static_cast<AttrDef*>(Next()); }

 private:
  friend class RefCounted<AttrDef>;
  ~AttrDef() override;

  CountedRef<Atom> name_;
  uint8_t declaredValue_;
  uint8_t defaultKind_;
  uint8_t flags_;
  std::unique_ptr<NameList> group_;
  CountedRef<Atom> defaultValue_;
};

// The definitions of one attribute name in a DTD, most recently defined first. Holds the first
// use of each; deleting the group releases them and the name.
class AttrGroup : public HashRecord, public PooledObject {
 public:
  // One more use of the name.
  explicit AttrGroup(Atom* name);
  ~AttrGroup() override;

  const char* KeyText() const override;
  size_t KeyLength() const override;

  Atom* Name() const { return name_.Get(); }
  AttrDef* FirstDef() const { return static_cast<AttrDef*>(defs_.First()); }
  // Puts the definition at the front; the group holds its use.
  void Push(CountedRef<AttrDef> def);
  // The most recent definition with these parts, or none.
  AttrDef* FindEqual(int declaredValue, int defaultKind, int flags, const NameList* group,
                     const Atom* defaultValue) const;

 private:
  // A generated DTD may define one name a hundred thousand ways, each looked up before it is
  // added: past this many definitions they are also indexed by their parts (all but the flags,
  // which may change later), each with its place in the order of definition.
  static constexpr size_t kIndexAfter = 16;
  // Open addressing in one array: a node per definition cost the allocator and the cache more
  // than the lookups. Definitions are never taken out; several may share a hash.
  class DefIndex {
   public:
    void Add(uint64_t hash, size_t place, AttrDef* def);
    // Calls visit(place, def) for every definition indexed under the hash.
    template <typename Visit>
    void ForEachWith(uint64_t hash, Visit visit) const {
      if (slots_.empty()) return;
      const size_t mask = slots_.size() - 1;
      for (size_t i = static_cast<size_t>(hash) & mask; slots_[i].def; i = (i + 1) & mask) {
        if (slots_[i].hash == hash) visit(slots_[i].place, slots_[i].def);
      }
    }

   private:
    struct Slot {
      uint64_t hash = 0;
      size_t place = 0;
      AttrDef* def = nullptr;  // none: the slot is free
    };
    void Place(const Slot& slot);
    std::vector<Slot> slots_;  // a power of two in size, at most half full
    size_t count_ = 0;
  };
  static uint64_t PartsHash(int declaredValue, int defaultKind, const NameList* group,
                            const Atom* defaultValue);
  void IndexDef(AttrDef* def, size_t place);

  SList defs_;  // each holds a use
  size_t defCount_ = 0;
  std::unique_ptr<DefIndex> index_;
  CountedRef<Atom> name_;
};

// A counted, shared list of definitions, holding one use of each.
class AttrDefList : public RefCounted<AttrDefList>, public PooledObject {
 public:
  static CountedRef<AttrDefList> Create(AttrDef* const* defs, size_t count);

  size_t Count() const { return defs_.size(); }
  AttrDef* At(size_t i) const { return defs_[i]; }
  const std::vector<AttrDef*>& Defs() const { return defs_; }

 private:
  friend class RefCounted<AttrDefList>;
  AttrDefList() = default;
  ~AttrDefList();

  std::vector<AttrDef*> defs_;  // each holds a use
};

}  // namespace vm
