// A word or phrase of a query, searched as plain text.
#pragma once

#include <string>

#include "search/QueryTerm.h"

namespace vm {

class TextTerm : public QueryTerm {
 public:
  explicit TextTerm(std::string text) : text_(std::move(text)) {}
  // With a word option, the whole scope is searched for whole words and the hint is unused
  // (the double-byte build has no word or case options: its search compares bytes).
  // Else each hint range not nested in one already searched is searched, from the end of the
  // last hit on, so overlapping hints give each hit once.
  void Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
            const SearchOptions& options) override;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;  // folded in place by the searches
};

}  // namespace vm
