// The references a saved style sheet or navigator writes for characters that would end or start
// markup inside its values.
#pragma once

#include <string_view>

namespace vm {

class OutSink;
class SgmlDoc;

// The named escapes (&Q; &q; &A; &T;) mean something only where the file's DTD declares them as
// those characters, as the shipped sheet and navigator DTDs do. A file whose DTD does not (a
// document type known by no catalog) reads "&A;" as the text "&A", so every save of it would
// add to its values; such a file gets character references, which read the same under any DTD.
// True when `document` declares all four escapes as their characters.
bool DeclaresNamedEscapes(SgmlDoc& document);

// The escape of `c` (a double quote, an apostrophe, an ampersand or a tab): named, or a
// character reference; null for any other character.
const char* EscapeOf(char c, bool named);

// Writes `text` with each character that `escaped` lists (some of the four) by its escape.
void PutEscaped(OutSink& out, std::string_view text, std::string_view escaped, bool named);

}  // namespace vm
