// What differs between the single-byte and the double-byte engine library. Each library links
// exactly one variant unit that defines these.
#pragma once

#include <cstdint>

namespace vm {

class Arena;
class CharFormat;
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

// The double-byte build's own forms of reading, laying out and searching text; null in the
// single-byte build, whose modules then run their own code exactly as they stand.
struct DoubleByteText {
  // 256 class bits per byte: 0x01 lead byte, 0x02 trail byte, higher bits line-breaking rules.
  const uint8_t* byteClasses;
  // The layout box of a run [start, end) of an element holding double-byte characters.
  LayoutBox* (*makeTextRun)(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                            bool link);
  // Every hit of the pattern in [start, end), never half a character, bytes compared as they are;
  // answers the count.
  int (*searchText)(const char* pattern, PagedText& text, RangeList& hits, int32_t start,
                    int32_t end);
};
const DoubleByteText* VariantDoubleByteText();

}  // namespace vm
