// Choosing between named escapes and character references.
#include "style/ValueEscapes.h"

#include <cstring>

#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/OutSink.h"

namespace vm {
namespace {

// Writes text with chosen characters replaced by references from one table, which serves both
// forms. DeclaresNamedEscapes checks a document against that table, and its answer is suited to be
// the `named` argument of the other two functions.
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
    // "Q" and "q" stand for different characters, so the names must be matched with their case.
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

void PutEscaped(OutSink& out, std::string_view text, std::string_view escaped, bool named) {
  for (char c : text) {
    if (escaped.find(c) != std::string_view::npos) {
      // `escaped` may list only characters of the table: for others EscapeOf returns null, which
      // this loop would read through.
      for (const char* p = EscapeOf(c, named); *p; ++p) out.PutChar(static_cast<uint8_t>(*p));
    } else {
      out.PutChar(static_cast<uint8_t>(c));
    }
  }
}

}  // namespace vm
