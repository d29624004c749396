// Choosing between named escapes and character references.
#include "style/ValueEscapes.h"

#include <cstring>

#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {
namespace {

struct Escape {
  char character;
  const char* entity;
  const char* named;
  const char* numeric;
};

constexpr Escape kEscapes[] = {
    {'"', "Q", "&Q;", "&#34;"},
    {'\'', "q", "&q;", "&#39;"},
    {'&', "A", "&A;", "&#38;"},
    {'\t', "T", "&T;", "&#9;"},
};

}  // namespace

bool DeclaresNamedEscapes(SgmlDoc& document) {
  for (const Escape& escape : kEscapes) {
    const Entity* entity = document.FindEntityExact(escape.entity);
    const char* text = entity ? entity->GetText() : nullptr;
    if (!text || text[0] != escape.character || text[1] != '\0') return false;
  }
  return true;
}

const char* EscapeOf(char c, bool named) {
  for (const Escape& escape : kEscapes)
    if (escape.character == c) return named ? escape.named : escape.numeric;
  return nullptr;
}

}  // namespace vm
