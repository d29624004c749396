// Interned names: one shared, counted record per distinct text, kept unique in a name table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/HashTable.h"

namespace vm {

class NameTable;

// An interned name. Equal texts in one table are the same atom, so names compare by address.
// The text lives inline right after the record, NUL-terminated; the record and its text are one
// allocation, so atoms exist only through Intern and die only through Release.
class Atom final : public HashRecord {
 public:
  // The atom for text (the table's existing one or a new one), with one more use. Interning
  // compares bytes and length: names differing only in case are different atoms.
  static Atom* Intern(NameTable& table, const char* text);
  static Atom* Intern(NameTable& table, const char* text, size_t length);

  Atom* AddRef() {
    ++uses_;
    return this;
  }
  // One use less; the last release deletes the atom, which takes it out of its table.
  void Release() {
    if (--uses_ == 0) delete this;
  }

  const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
  size_t Length() const { return length_; }
  uint32_t UseCount() const { return uses_; }

  const char* KeyText() const override { return Text(); }
  size_t KeyLength() const override { return length_; }

  // The block came from ::operator new with the text's room added; free it unsized.
  static void operator delete(void* block) { ::operator delete(block); }

 private:
  friend class NameTable;

  Atom(NameTable* table, size_t length) : table_(table), length_(static_cast<uint32_t>(length)) {}
  ~Atom() override;

  // A record with room for length bytes of text and a NUL after it, the text copied in, use
  // count 0, not yet in the table.
  static Atom* Alloc(NameTable& table, const char* text, size_t length);

  NameTable* table_;  // the table holding this atom; none once that table is gone
  // 32 bits: the inputs' positions are 32-bit, so no name is longer. With the count it fills one
  // word, which matters when every attribute value of a large document is an atom.
  uint32_t length_;
  // A common attribute value can pass 32,767 holders in a large document; 32 bits never wrap.
  uint32_t uses_ = 0;
};

// A table of atoms that does not own them: an atom leaves it when its last use goes. It starts
// with 512 buckets and grows, since every attribute value of a large document is interned here
// and the order of atoms reaches no file. The engine has exactly one (EngineNameTable); tests may
// build their own.
class NameTable : public HashTable {
 public:
  static constexpr int kInitialBuckets = 512;

  NameTable() : HashTable(kInitialBuckets, false, kGrows) {}
  // Atoms still in use outlive the table; they forget it so their release does not touch it.
  ~NameTable() override;

  // As HashTable::Find; the walk reads the atoms directly, without a virtual call per record.
  Atom* Find(const char* text, size_t length) const;

 private:
  friend class Atom;
  Atom* FindIn(uint32_t bucket, const char* text, size_t length) const;
};

}  // namespace vm
