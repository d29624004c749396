// Element terms of a query: any element, elements of one type name, or elements whose name
// matches a pattern, each with attribute criteria that must all hold.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/QueryTerm.h"
#include "search/Regex.h"

namespace vm {

// One attribute test. No name and no name pattern: any attribute; no value and no value
// pattern: any value.
struct AttrCriterion {
  std::optional<std::string> name;
  std::unique_ptr<Regex> namePattern;
  std::optional<std::string> value;
  std::unique_ptr<Regex> valuePattern;

  bool Holds(const ElemNode& element) const;
  bool ValueHolds(const char* text) const;
};

// Every element of the scope's subtree, in document order, whose criteria all hold.
class ElemTerm : public QueryTerm {
 public:
  void AddCriterion(AttrCriterion criterion) {
    criteria_.insert(criteria_.begin(), std::move(criterion));
  }
  // Hints are not used.
  void Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList* hint,
            const SearchOptions& options) override;

 protected:
  virtual bool Selects(const ElemNode&) { return true; }

 private:
  std::vector<AttrCriterion> criteria_;
};

class NamedElemTerm : public ElemTerm {
 public:
  // `name` as the document folds names.
  explicit NamedElemTerm(std::string name) : name_(std::move(name)) {}

 protected:
  bool Selects(const ElemNode& element) override;

 private:
  std::string name_;
};

class PatternElemTerm : public ElemTerm {
 public:
  explicit PatternElemTerm(std::unique_ptr<Regex> pattern) : pattern_(std::move(pattern)) {}

 protected:
  bool Selects(const ElemNode& element) override;

 private:
  std::unique_ptr<Regex> pattern_;
};

// Whether the longest match of `pattern` from the start covers all of `text`.
bool MatchesWhole(Regex& pattern, const char* text);

}  // namespace vm
