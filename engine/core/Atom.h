// Interned names: one shared, counted record per distinct text, kept unique in a name table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "core/CountedRef.h"
#include "core/ProbedIndex.h"
#include "core/RefCounted.h"

namespace vm {

class NameTable;

// An interned name. Equal texts in one table are the same atom, so names compare by address.
// The text lives inline right after the record, NUL-terminated; the record and its text are one
// allocation, so atoms exist only through Intern and die only through their last Release, which
// takes them out of their table.
class Atom final : public RefCounted<Atom> {
 public:
  // The atom for text (the table's existing one or a new one), with one more use. Interning
  // compares bytes and length: names differing only in case are different atoms.
  static CountedRef<Atom> Intern(NameTable& table, const char* text);
  static CountedRef<Atom> Intern(NameTable& table, const char* text, size_t length);

  const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
  size_t Length() const { return length_; }

  // The block holds the text too, so its size is known only to the atom.
  static void operator delete(Atom* atom, std::destroying_delete_t);

 private:
  friend class NameTable;
  friend class RefCounted<Atom>;

  Atom(NameTable* table, size_t length) : length_(static_cast<uint32_t>(length)), table_(table) {}
  ~Atom();

  // A record with room for length bytes of text and a NUL after it, the text copied in, one use
  // (the caller's), not yet in the table.
  static Atom* Alloc(NameTable& table, const char* text, size_t length);
  static size_t BlockBytes(size_t length) { return sizeof(Atom) + length + 1; }

  // 32 bits: the inputs' positions are 32-bit, so no name is longer. With the use count before
  // it, it fills one word, which matters when every attribute value of a large document is an
  // atom.
  uint32_t length_;
  NameTable* table_;  // the table holding this atom; none once that table is gone
};

// A table of atoms that does not own them: an atom leaves it when its last use goes. It grows,
// since every attribute value of a large document is interned here (and every literal of a
// navigator's conditions); the order of atoms reaches no file. The engine has exactly one
// (EngineNameTable); tests may build their own.
class NameTable {
 public:
  static constexpr size_t kInitialSlots = 1024;

  NameTable() : atoms_(kInitialSlots) {}
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  // Atoms still in use outlive the table; they forget it so their release does not touch it.
  ~NameTable();

  Atom* Find(const char* text, size_t length) const;
  // The atoms in the table, and the slots it has for them (always more).
  size_t Count() const { return atoms_.Count(); }
  size_t SlotCount() const { return atoms_.SlotCount(); }

 private:
  friend class Atom;
  struct Keys {
    static std::string_view KeyOf(const Atom* atom) { return std::string_view(atom->Text(), atom->Length()); }
  };

  ProbedIndex<Atom, Keys> atoms_;
};

}  // namespace vm
