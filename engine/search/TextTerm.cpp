#include "search/TextTerm.h"

#include <algorithm>

#include "search/RangeList.h"
#include "search/SearchOptions.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "variant/Variant.h"

namespace vm {

void TextTerm::Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
                    const SearchOptions& options) {
  PagedText* text = doc.Text();
  if (!text || text_.empty()) return;
  const auto start = static_cast<int32_t>(scope.Start());
  const auto end = static_cast<int32_t>(scope.End());
  if (options.wordStart || options.wordEnd) {
    VariantSearchWholeWords(text_.data(), *text, result, start, end, options.caseBlind,
                            options.wordStart, options.wordEnd, &scope);
    return;
  }
  if (!hint) {
    VariantSearchText(text_.data(), *text, result, start, end, options.caseBlind);
    return;
  }
  int32_t searchedTo = 0;
  int32_t hitsEnd = 0;
  for (RangeItem* range = hint->FirstItem(); range; range = range->NextItem()) {
    if (range->End() <= searchedTo) continue;
    searchedTo = range->End();
    if (VariantSearchText(text_.data(), *text, result, std::max(range->Start(), hitsEnd),
                          range->End(), options.caseBlind) > 0) {
      hitsEnd = result.LastItem()->End();
    }
  }
}

}  // namespace vm
