// Plain search of Shift-JIS text: bytes compared as they are (a preserved blank as a blank), no
// case folding and no word rules, and never a hit that starts or ends inside a character.
#pragma once

#include <cstdint>

namespace vm {

class PagedText;
class RangeList;

// Appends every occurrence of `pattern` in [start, end) as a text range, leftmost first and
// without overlaps, and answers their number. `start` must begin a character. A hit may cross
// pages; it never leaves [start, end). An empty pattern finds nothing.
int DbcsSearchText(const char* pattern, PagedText& text, RangeList& hits, int32_t start,
                   int32_t end);

}  // namespace vm
