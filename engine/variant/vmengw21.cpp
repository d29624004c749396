// Variant unit of the single-byte engine library (Windows-1252 text).
#include "variant/Variant.h"

namespace vm {

// The single-byte searches of the search module. This unit lies below that module in the
// include order, so it names the two functions it hands on to rather than including them.
int SearchText(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
               bool caseBlind);
int SearchWholeWords(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
                     bool caseBlind, bool wordStart, bool wordEnd, const ElemNode* scope);
// The layout module's single-byte text box, named for the same reason.
LayoutBox* MakeSingleByteTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                                 bool link);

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
