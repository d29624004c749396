// Plain and whole-word search of a document's text store, a page at a time.
#pragma once

#include <cstdint>

namespace vm {

class ElemNode;
class PagedText;
class RangeList;

// Appends every occurrence of `pattern` in [start, end) as a text range, leftmost first and
// without overlaps, and answers their number. The pattern is folded in place (case-blind: the
// upper-case map; else the display map, so a preserved blank equals a blank). A hit may cross
// pages and element boundaries but never leaves [start, end). An empty pattern finds nothing.
int SearchText(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
               bool caseBlind);

// As SearchText, but a hit must begin at a word start (wordStart) and/or end at a word end
// (wordEnd). An element boundary inside `scope` counts as both.
int SearchWholeWords(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
                     bool caseBlind, bool wordStart, bool wordEnd, const ElemNode* scope);

// Letters of the character table: ASCII and Latin-1 letters; digits are not word characters.
bool IsWordChar(unsigned char c);

}  // namespace vm
