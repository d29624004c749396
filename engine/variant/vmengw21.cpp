// Variant unit of the single-byte engine library (Windows-1252 text).
#include "variant/Variant.h"

// The unit lies above every module of the engine and hands on to them through their own headers.
#include "layout/BoxFactory.h"
#include "search/TextSearch.h"

namespace vm {

const char* VariantVersionText() { return "@(#) Vellumat for Win32 2.10r04.17 Nov-22-1999"; }
const char* VariantFallbackFace() { return "Arial"; }
int VariantCodePage() { return 1252; }
const char* VariantSdataFolder() { return "sdata/"; }
const char* VariantHeaderFace() { return "Times New Roman"; }
int VariantHeaderSize() { return 900; }

int VariantSearchText(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
                      bool caseBlind) {
  return SearchText(pattern, text, hits, start, end, caseBlind);
}

int VariantSearchWholeWords(char* pattern, PagedText& text, RangeList& hits, int32_t start,
                            int32_t end, bool caseBlind, bool wordStart, bool wordEnd,
                            const ElemNode* scope) {
  return SearchWholeWords(pattern, text, hits, start, end, caseBlind, wordStart, wordEnd, scope);
}

// Runs of Windows-1252 text.
LayoutBox* VariantMakeTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                              bool link) {
  return MakeSingleByteTextRun(arena, start, end, format, link);
}

}  // namespace vm
