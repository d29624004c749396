#include "search/TextTerm.h"

#include <climits>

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
  // A hint range that starts inside one already searched finds the hits of the shared part
  // again: a hit that starts before the end of the last one kept is dropped.
  int32_t searchedTo = 0;
  int32_t keptTo = INT32_MIN;
  for (RangeItem* range = hint->FirstItem(); range; range = range->NextItem()) {
    if (range->End() <= searchedTo) continue;
    searchedTo = range->End();
    RangeItem* before = result.LastItem();
    VariantSearchText(text_.data(), *text, result, range->Start(), range->End(),
                      options.caseBlind);
    RangeItem* hit = before ? before->NextItem() : result.FirstItem();
    while (hit && hit->Start() < keptTo) {
      RangeItem* next = hit->NextItem();
      result.Remove(hit);
      delete hit;
      hit = next;
    }
    if (RangeItem* last = result.LastItem(); last && last != before) keptTo = last->End();
  }
}

}  // namespace vm
