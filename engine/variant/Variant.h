// What differs between the single-byte and the double-byte engine library. Each library links
// exactly one variant unit that defines these. Every module may call them: the header names the
// engine's classes only by declaration, and the units, above every module, include the real
// headers of what they hand on to.
#pragma once

#include <cstdint>

namespace vm {

class Arena;
class CharFormat;
class ElemNode;
class LayoutBox;
class PagedText;
class RangeList;

// The library's version text, "@(#) ..." (the form `what` finds in a binary).
const char* VariantVersionText();
// The face a font falls back to when the face asked for is neither installed nor mapped.
const char* VariantFallbackFace();
// The initial font of printed page headers and footers: face, and size in points x 100.
const char* VariantHeaderFace();
int VariantHeaderSize();
// The code page of the text the library draws: 1252, or 932 (Shift-JIS) in the double-byte build.
int VariantCodePage();
// The folder of the library's SDATA font map below the engine home, with its trailing separator:
// each code page has a map of its own, since a byte of one is not a character of the other.
const char* VariantSdataFolder();

// The plain and whole-word searches of a text term (arguments as SearchText and
// SearchWholeWords of the search module).
int VariantSearchText(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
                      bool caseBlind);
int VariantSearchWholeWords(char* pattern, PagedText& text, RangeList& hits, int32_t start,
                            int32_t end, bool caseBlind, bool wordStart, bool wordEnd,
                            const ElemNode* scope);

// The layout box of a run of document text [start, end) in the format (link: inside a link
// source), from the arena.
LayoutBox* VariantMakeTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                              bool link);

}  // namespace vm
