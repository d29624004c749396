#include "search/SearchDoc.h"

#include "core/CountedRef.h"
#include "search/QuerySearch.h"
#include "search/RangeList.h"
#include "search/SearchOptions.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

int SearchDoc(const char* query, SgmlDoc& doc, ElemNode* scope, RangeList& result, int flags) {
  if (!query || !*query) return 0;
  // The document stays alive for the search whatever the terms do.
  const CountedRef<SgmlDoc> hold = CountedRef<SgmlDoc>::Share(&doc);
  if (!scope) scope = doc.Root();
  if (!scope) return 0;
  // The options live for this call only; the parser and the terms read them from here.
  SearchOptions options;
  options.caseBlind = !(flags & kSearchMatchCase);
  options.regexAllowed = flags & kSearchRegex;
  options.wordStart = flags & kSearchWordStart;
  options.wordEnd = flags & kSearchWordEnd;
  QuerySearch search(doc, options);
  std::unique_ptr<QueryOrNode> tree = search.Parse(query, flags & kSearchWholeText);
  if (!tree) return 0;
  tree->Eval(doc, *scope, result, nullptr, options);
  return result.Count();
}

}  // namespace vm
