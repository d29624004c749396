#include "search/TextTerm.h"

#include <climits>

#include "search/RangeList.h"
#include "search/SearchOptions.h"
#include "search/TextSearch.h"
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
  // The double-byte build compares bytes as they are: a fold or a word test would look at the
  // trail bytes that share their values with ASCII letters.
  const DoubleByteText* doubleByte = VariantDoubleByteText();
  auto search = [&](int32_t from, int32_t to) {
    if (doubleByte) return doubleByte->searchText(text_.data(), *text, result, from, to);
    return SearchText(text_.data(), *text, result, from, to, options.caseBlind);
  };
  if (!doubleByte && (options.wordStart || options.wordEnd)) {
    SearchWholeWords(text_.data(), *text, result, start, end, options.caseBlind,
                     options.wordStart, options.wordEnd, &scope);
    return;
  }
  if (!hint) {
    search(start, end);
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
    search(range->Start(), range->End());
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
