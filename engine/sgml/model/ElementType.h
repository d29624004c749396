// Element types of a document type, and the tables that hold them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/RefCounted.h"
#include "core/SmallBlockPool.h"
#include "sgml/model/AttrDefSet.h"

namespace vm {

class Atom;
class ContentModel;

enum ElemTypeFlag : uint8_t {
  kElemContentMask = 0x0B,   // declared content: 1 EMPTY, 0x0A CDATA, 0x0B RCDATA
  kElemEmpty = 0x01,
  kElemCdata = 0x0A,
  kElemRcdata = 0x0B,
  kElemCharData = 0x08,      // character data allowed
  kElemVerbatim = 0x10,      // white space preserved
  kElemOmitStart = 0x20,
  kElemOmitEnd = 0x40,
  kElemTagLink = 0x80,       // the name has TAGLINK rules
};

// One element name with its declaration. Counted (32-bit): the table that made it holds the
// first use and every element node one more; the last release deletes it, so a type outlives
// its DTD while documents use it.
class ElementType : public HashRecord, public RefCounted<ElementType>, public PooledObject {
 public:
  // Interns the name.
  explicit ElementType(const char* name);
  // One more use of the atom.
  explicit ElementType(Atom* name);

  // The table's type of that name, else a new one inserted there (the table holds its use).
  static ElementType* FindOrCreate(HashTable& table, Atom* name);
  // A new type of the same name and flags, sharing the attribute lists and content model.
  static CountedRef<ElementType> Copy(const ElementType* type);

  const char* KeyText() const override;
  size_t KeyLength() const override;

  Atom* Name() const { return name_.Get(); }
  const char* NameText() const;
  ContentModel* Model() const { return model_.Get(); }
  // The previous model is released.
  void SetModel(CountedRef<ContentModel> model);
  AttrDefSet& Attrs() { return attrs_; }
  const AttrDefSet& Attrs() const { return attrs_; }
  uint8_t Flags() const { return flags_; }
  void SetFlags(int flags) { flags_ = static_cast<uint8_t>(flags); }
  uint8_t Used() const { return used_; }
  void SetUsed(uint8_t used) { used_ = used; }
  void* UserSlot() const { return user_; }
  void SetUserSlot(void* user) { user_ = user; }

 private:
  friend class RefCounted<ElementType>;
  ~ElementType() override;

  CountedRef<Atom> name_;
  CountedRef<ContentModel> model_;
  AttrDefSet attrs_;
  uint8_t flags_ = 0;
  uint8_t used_ = 0;
  void* user_ = nullptr;
};

// The element-type table of a DTD or snapshot (128 buckets). It holds one use of every type;
// destroying it takes each out and releases it.
class ElemTypeTable : public HashTable {
 public:
  static constexpr int kBuckets = 128;

  ElemTypeTable() : HashTable(kBuckets) {}
  ~ElemTypeTable() override;

  ElementType* Find(const char* name, size_t length) const {
    return static_cast<ElementType*>(HashTable::Find(name, length));
  }
  Range<ElementType> Types() const { return Records<ElementType>(); }
};

}  // namespace vm
