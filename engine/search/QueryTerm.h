// A term of a query: appends its hits in one document, within one element, to a range list.
#pragma once

namespace vm {

class ElemNode;
class RangeList;
class SgmlDoc;
struct SearchOptions;

class QueryTerm {
 public:
  QueryTerm() = default;
  QueryTerm(const QueryTerm&) = delete;
  QueryTerm& operator=(const QueryTerm&) = delete;
  virtual ~QueryTerm() = default;

  // `hint`, when given, narrows where text terms search; other terms ignore it.
  virtual void Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
                    const SearchOptions& options) = 0;
};

}  // namespace vm
