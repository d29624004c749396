/*
 * Evaluates a parsed query into range lists. With an operator, one side fills the caller's list
 * and the other a local one, which is then combined into it. The order of the two sides decides
 * which can serve as the other's hint.
 */
#include "search/QueryTree.h"

#include "search/RangeList.h"

namespace vm {

// Recursion follows the nesting of the query, which the parser bounds.
void QueryOrNode::Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
                       const SearchOptions& options) {
  left->Eval(doc, scope, result, hint, options);
  if (!right) return;
  RangeList other;
  if (op == kTokenOr) {
    right->Eval(doc, scope, other, hint, options);
    RangeListUnion(result, other);
  } else {
    // A hit must be on both sides, so the left's hits replace the outer hint.
    right->Eval(doc, scope, other, &result, options);
    RangeListIntersect(result, other);
  }
}

void QueryInNode::Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
                       const SearchOptions& options) {
  if (!right) {
    term->Eval(doc, scope, result, hint, options);
    return;
  }
  RangeList other;
  if (op == kTokenIn) {
    // The containers come first, to narrow the term's search.
    right->Eval(doc, scope, other, nullptr, options);
    term->Eval(doc, scope, result, &other, options);
    RangeListInside(result, other);
  } else {
    term->Eval(doc, scope, result, hint, options);
    right->Eval(doc, scope, other, &result, options);
    RangeListContaining(result, other);
  }
}

}  // namespace vm
