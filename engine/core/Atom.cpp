// Interned names and the name table.
#include "core/Atom.h"

#include <cstring>
#include <new>

namespace vm {

// The header is one 32-byte record on 64-bit hosts; the text follows it in the same block.
static_assert(sizeof(void*) != 8 || sizeof(Atom) == 32);

Atom* Atom::Alloc(NameTable& table, const char* text, size_t length) {
  void* block = ::operator new(sizeof(Atom) + length + 1);
  Atom* atom = new (block) Atom(&table, length);
  char* inlineText = reinterpret_cast<char*>(atom + 1);
  if (length) std::memcpy(inlineText, text, length);
  inlineText[length] = '\0';
  return atom;
}

CountedRef<Atom> Atom::Intern(NameTable& table, const char* text) {
  return Intern(table, text, std::strlen(text));
}

CountedRef<Atom> Atom::Intern(NameTable& table, const char* text, size_t length) {
  uint32_t bucket = table.BucketOf(text, length);
  if (Atom* atom = table.FindIn(bucket, text, length)) return CountedRef<Atom>::Share(atom);
  Atom* atom = Alloc(table, text, length);
  table.LinkNew(atom, bucket);
  return CountedRef<Atom>::Adopt(atom);
}

Atom::~Atom() {
  if (table_) table_->UnlinkByAddress(this, table_->BucketOf(Text(), length_));
}

Atom* NameTable::Find(const char* text, size_t length) const {
  return FindIn(BucketOf(text, length), text, length);
}

Atom* NameTable::FindIn(uint32_t bucket, const char* text, size_t length) const {
  for (HashRecord* r = BucketHead(static_cast<int>(bucket)); r; r = r->NextInBucket()) {
    auto* atom = static_cast<Atom*>(r);
    if (atom->length_ == length && HashKeyEquals(atom->Text(), text, length)) return atom;
  }
  return nullptr;
}

NameTable::~NameTable() {
  for (Atom* atom : Records<Atom>()) atom->table_ = nullptr;
}

}  // namespace vm
