// The one entry of every search: a query over one document, within one element.
#pragma once

namespace vm {

class ElemNode;
class RangeList;
class SgmlDoc;

// Search flags; other bits are the callers' own.
enum SearchFlag : int {
  kSearchMatchCase = 0x1,
  kSearchRegex = 0x2,
  kSearchWholeText = 0x8,  // the entire query is one text term
  kSearchWordStart = 0x20,
  kSearchWordEnd = 0x40,
};

// Appends the hits of `query` in `doc` within `scope` (none: the root) to `result` and answers
// the number of items in `result`; 0 after a syntax error, which shows the query syntax message
// once and leaves `result` untouched.
int SearchDoc(const char* query, SgmlDoc& doc, ElemNode* scope, RangeList& result, int flags);

}  // namespace vm
