// Attribute definitions, the groups that keep one copy of each distinct definition of a name,
// and the counted lists through which element types and notations share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/HashTable.h"
#include "core/SList.h"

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
class AttrDef : public SListItem {
 public:
  // Takes over the caller's uses of name and defaultValue and the token group.
  AttrDef(Atom* name, int declaredValue, int defaultKind, int flags, NameList* group,
          Atom* defaultValue);

  AttrDef* AddRef() {
    ++uses_;
    return this;
  }
  void Release() {
    if (--uses_ == 0) delete this;
  }
  uint32_t UseCount() const { return uses_; }

  // Declared value IDREF or IDREFS, without flag 0x40.
  static bool IsIdRef(const AttrDef* def);
  // A new definition with the same name, values, flags, an equal token group and default.
  static AttrDef* Copy(const AttrDef* def);

  Atom* Name() const { return name_; }
  const char* NameText() const;
  int DeclaredValue() const { return declaredValue_; }
  int DefaultKind() const { return defaultKind_; }
  int Flags() const { return flags_; }
  void SetFlags(int flags) { flags_ = static_cast<uint8_t>(flags); }
  uint8_t& Specified() { return specified_; }
  NameList* Group() const { return group_; }
  Atom* DefaultValue() const { return defaultValue_; }
  AttrDef* NextDef() const { return static_cast<AttrDef*>(Next()); }

 private:
  ~AttrDef() override;

  uint32_t uses_ = 1;
  Atom* name_;
  uint8_t declaredValue_;
  uint8_t defaultKind_;
  uint8_t flags_;
  uint8_t specified_ = 0;
  NameList* group_;
  Atom* defaultValue_;
};

// The definitions of one attribute name in a DTD, most recently defined first. Holds the first
// use of each; deleting the group releases them and the name.
class AttrGroup : public HashRecord {
 public:
  // One more use of the name.
  explicit AttrGroup(Atom* name);
  ~AttrGroup() override;

  const char* KeyText() const override;
  size_t KeyLength() const override;

  Atom* Name() const { return name_; }
  AttrDef* FirstDef() const { return static_cast<AttrDef*>(defs_.First()); }
  // Puts the definition (its first use) at the front.
  void Push(AttrDef* def) { defs_.Push(def); }

 private:
  SList defs_;
  Atom* name_;
};

// A counted, shared list of definitions, each holding one use.
class AttrDefList {
 public:
  // Use count 1; one more use of each definition.
  static AttrDefList* Create(AttrDef* const* defs, size_t count);
  AttrDefList* AddRef() {
    ++uses_;
    return this;
  }
  // At the last use every definition is released and the list freed.
  void Release();

  size_t Count() const { return defs_.size(); }
  AttrDef* At(size_t i) const { return defs_[i]; }
  const std::vector<AttrDef*>& Defs() const { return defs_; }
  uint32_t UseCount() const { return uses_; }

 private:
  AttrDefList() = default;
  ~AttrDefList() = default;

  uint32_t uses_ = 1;
  std::vector<AttrDef*> defs_;
};

}  // namespace vm
