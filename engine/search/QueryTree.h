// The parsed form of a query: operators over terms, evaluated into range lists.
#pragma once

#include <memory>

#include "search/QueryTerm.h"

namespace vm {

// Token codes of the query tokenizer; the operator kinds of the tree reuse them.
enum QueryToken : int {
  kTokenEnd = 0,
  kTokenNone = 1,  // no token read yet; no operator
  kTokenText = 2,
  kTokenEquals = 3,
  kTokenIn = 4,
  kTokenCont = 5,
  kTokenAnd = 6,
  kTokenOr = 7,
  kTokenOpen = 8,   // "<"
  kTokenClose = 9,  // ">"
  kTokenLeft = 10,  // "("
  kTokenRight = 11, // ")"
};

struct QueryOrNode;

// term [in|cont or-expression]
struct QueryInNode {
  int op = kTokenNone;
  std::unique_ptr<QueryTerm> term;
  std::unique_ptr<QueryOrNode> right;

  void Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
            const SearchOptions& options);
};

// scope-expression [and|or or-expression]
struct QueryOrNode {
  int op = kTokenNone;
  std::unique_ptr<QueryInNode> left;
  std::unique_ptr<QueryOrNode> right;

  void Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
            const SearchOptions& options);
};

// A parenthesised sub-query used as a term.
class OpTerm : public QueryTerm {
 public:
  explicit OpTerm(std::unique_ptr<QueryOrNode> node) : node_(std::move(node)) {}
  void Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
            const SearchOptions& options) override {
    node_->Eval(doc, scope, result, hint, options);
  }

 private:
  std::unique_ptr<QueryOrNode> node_;
};

}  // namespace vm
