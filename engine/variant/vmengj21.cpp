// Variant unit of the double-byte engine library (Shift-JIS text).
#include "variant/Variant.h"

// The unit lies above every module of the engine and hands on to them through their own headers.
#include "layout/BoxFactory.h"
#include "search/TextSearch.h"

namespace vm {

const char* VariantVersionText() { return "@(#) Vellumat-J for Win32 2.10r04.17 Nov-22-1999"; }
const char* VariantFallbackFace() { return "System"; }
int VariantCodePage() { return 932; }
const char* VariantSdataFolder() { return "sdata/cp932/"; }
const char* VariantHeaderFace() { return "System"; }
int VariantHeaderSize() { return 1200; }

// Until the double-byte search lands, the single-byte one serves.
int VariantSearchText(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
                      bool caseBlind) {
  return SearchText(pattern, text, hits, start, end, caseBlind);
}

int VariantSearchWholeWords(char* pattern, PagedText& text, RangeList& hits, int32_t start,
                            int32_t end, bool caseBlind, bool wordStart, bool wordEnd,
                            const ElemNode* scope) {
  return SearchWholeWords(pattern, text, hits, start, end, caseBlind, wordStart, wordEnd, scope);
}

// Until the double-byte text box lands, the single-byte one serves.
LayoutBox* VariantMakeTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                              bool link) {
  return MakeSingleByteTextRun(arena, start, end, format, link);
}

}  // namespace vm
