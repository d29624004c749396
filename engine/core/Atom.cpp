// Interned names and the name table.
#include "core/Atom.h"

#include <cstring>
#include <new>

#include "core/HashTable.h"
#include "core/SmallBlockPool.h"

namespace vm {

// The header is one 16-byte record on 64-bit hosts; the text follows it in the same block.
static_assert(sizeof(void*) != 8 || sizeof(Atom) == 16);

// With the 16-byte header, a 5-byte name asks for 16 + 5 + 1 = 22 bytes.
Atom* Atom::Alloc(NameTable& table, const char* text, size_t length) {
  void* block = SmallBlockPool::AllocateAnySize(BlockBytes(length));
  Atom* atom = new (block) Atom(&table, length);
  char* inlineText = reinterpret_cast<char*>(atom + 1);
  // An empty name may come with a null text, which memcpy must not get even for zero bytes.
  if (length) std::memcpy(inlineText, text, length);
  inlineText[length] = '\0';
  return atom;
}

CountedRef<Atom> Atom::Intern(NameTable& table, const char* text) {
  return Intern(table, text, std::strlen(text));
}

CountedRef<Atom> Atom::Intern(NameTable& table, const char* text, size_t length) {
  // One hash serves both the lookup and the insertion, so a miss does not read the text twice for
  // it.
  const uint64_t hash = HashMixValue(text, length);
  if (Atom* atom = table.atoms_.Find(std::string_view(text, length), hash)) return CountedRef<Atom>::Share(atom);
  Atom* atom = Alloc(table, text, length);
  table.atoms_.Insert(atom, hash);
  return CountedRef<Atom>::Adopt(atom);
}

Atom::~Atom() {
  // The hash is computed again from the inline text, which is still readable because the block is
  // released only after this destructor.
  if (table_) table_->atoms_.EraseHeld(this, HashMixValue(Text(), length_));
}

void Atom::operator delete(Atom* atom, std::destroying_delete_t) {
  // Read first, because length_ is gone once the destructor has run.
  const size_t bytes = BlockBytes(atom->length_);
  atom->~Atom();
  SmallBlockPool::ReleaseAnySize(atom, bytes);
}

Atom* NameTable::Find(const char* text, size_t length) const {
  return atoms_.Find(std::string_view(text, length), HashMixValue(text, length));
}

NameTable::~NameTable() {
  atoms_.ForEach([](Atom* atom) { atom->table_ = nullptr; });
}

}  // namespace vm
