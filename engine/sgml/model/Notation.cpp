// Notations and notation tables.
#include "sgml/model/Notation.h"

#include <cstring>

#include "core/CharTable.h"

namespace vm {

// Normalises public identifiers, tracks what is known of a notation's system identifier, and keeps
// a table that owns one use of each notation in it. Add takes over the caller's reference and
// answers the notation already stored when the name is taken.
std::string NormalizePublicId(const char* text) {
  std::string out;
  bool pendingBlank = false;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // Leading blanks leave nothing pending, and a trailing run is never written out: " a \t b "
      // becomes "A B".
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += static_cast<char>(CharToUpper(static_cast<unsigned char>(c)));
  }
  return out;
}

Notation::Notation(const char* name) : name_(name) {}

Notation::~Notation() = default;

void Notation::SetPublicId(const char* text) {
  hasPublicId_ = text != nullptr;
  publicId_ = text ? NormalizePublicId(text) : std::string();
}

void Notation::SetSystemId(const char* text) {
  systemState_ = text ? kHasSystemId : kNoSystemId;
  systemId_ = text ? text : "";
}

const char* Notation::GetSystemId() const {
  return systemState_ == kHasSystemId ? systemId_.c_str() : nullptr;
}

CountedRef<Notation> Notation::Copy(const Notation* notation) {
  CountedRef<Notation> copy = MakeCounted<Notation>(notation->Name());
  copy->hasPublicId_ = notation->hasPublicId_;
  copy->publicId_ = notation->publicId_;
  copy->systemState_ = notation->systemState_;
  copy->systemId_ = notation->systemId_;
  AttrDefSet::ShareFrom(copy->attrs_, notation->attrs_);
  return copy;
}

NotationHashTable::~NotationHashTable() {
  // The records are counted and may have other holders, so the table gives up its use instead of
  // deleting them.
  TakeAll([](HashRecord* r) { static_cast<Notation*>(r)->Release(); });
}

Notation* NotationHashTable::Add(CountedRef<Notation> notation) {
  if (Notation* first = Find(notation->Name())) return first;
  Insert(notation.Get());
  // Detach leaves the reference's use with the table, to be released by the destructor.
  return notation.Detach();
}

Notation* NotationHashTable::Find(const char* name) const {
  return static_cast<Notation*>(HashTable::Find(name, std::strlen(name)));
}

}  // namespace vm
