// A phrase of a query searched as a regular expression, stretch by stretch between element
// boundaries, so a hit never spans one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "search/QueryTerm.h"
#include "search/Regex.h"

namespace vm {

class PagedText;

class RegexTerm : public QueryTerm {
 public:
  // Only the first this many characters of a stretch are searched.
  static constexpr int kWindow = 16384;

  // A pattern that fails to compile shows the syntax message and leaves a term that finds
  // nothing.
  RegexTerm(const std::string& pattern, bool caseBlind);
  bool IsCompiled() const { return regex_ != nullptr; }

  // The hint is not used.
  void Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
            const SearchOptions& options) override;

 private:
  void SearchStretch(PagedText& text, int32_t start, int32_t end, RangeList& result,
                     const SearchOptions& options);

  std::unique_ptr<Regex> regex_;
  std::vector<char> buffer_;  // grows up to the window and its terminating zero
  std::vector<bool> startable_;  // with word starts: where a hit may begin in the buffer
};

}  // namespace vm
