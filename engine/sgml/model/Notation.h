// Notations: their identifiers and data-attribute definitions, and the DTD's notation table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/RefCounted.h"
#include "sgml/model/AttrDefSet.h"

namespace vm {

// Counted (the table, external entities and notation marks hold uses). A notation made on
// first use, before any NOTATION declaration, is "never declared": it has no system identifier
// and Copy keeps that state.
class Notation : public HashRecord, public RefCounted<Notation> {
 public:
  // Never declared, no public identifier, empty attribute lists.
  explicit Notation(const char* name);

  const char* KeyText() const override { return name_.c_str(); }
  size_t KeyLength() const override { return name_.size(); }

  const char* Name() const { return name_.c_str(); }
  // Normalised (upper case, single blanks, trimmed) and copied; none clears it.
  void SetPublicId(const char* text);
  // None stores "declared without one".
  void SetSystemId(const char* text);
  // None while never declared or declared without one.
  const char* GetSystemId() const;
  const char* GetPublicId() const { return hasPublicId_ ? publicId_.c_str() : nullptr; }
  bool NeverDeclared() const { return systemState_ == kNeverDeclared; }
  AttrDef* FindAttrDef(const char* name) const { return attrs_.Find(name); }
  AttrDefSet& Attrs() { return attrs_; }
  const AttrDefSet& Attrs() const { return attrs_; }

  // Same name and public identifier, the system identifier unless never declared, and the
  // attribute lists shared.
  static CountedRef<Notation> Copy(const Notation* notation);

 private:
  friend class RefCounted<Notation>;
  enum SystemState : uint8_t { kNoSystemId = 0, kNeverDeclared = 1, kHasSystemId = 2 };

  ~Notation() override;

  SystemState systemState_ = kNeverDeclared;
  bool hasPublicId_ = false;
  std::string systemId_;
  std::string publicId_;
  std::string name_;
  AttrDefSet attrs_;
};

// The notations of a DTD or snapshot (16 buckets); holds one use of each and releases them when
// destroyed. The first notation of a name stays.
class NotationHashTable : public HashTable {
 public:
  static constexpr int kBuckets = 16;

  NotationHashTable() : HashTable(kBuckets) {}
  ~NotationHashTable() override;

  // Holds the notation unless one of its name is there already. Answers the notation kept.
  Notation* Add(CountedRef<Notation> notation);
  Notation* Find(const char* name) const;
  Range<Notation> Notations() const { return Records<Notation>(); }
};

// Public identifiers compare after this: upper case, runs of white space one blank, no white
// space at either end.
std::string NormalizePublicId(const char* text);

}  // namespace vm
