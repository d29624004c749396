#include "search/ElemTerm.h"

#include <cstring>

#include "core/StrRoutines.h"
#include "search/RangeList.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"

namespace vm {

bool MatchesWhole(Regex& pattern, const char* text) {
  return pattern.Match(text) == static_cast<int>(std::strlen(text));
}

bool AttrCriterion::ValueHolds(const char* text) const {
  if (value) return StrCmpI(text, value->c_str()) == 0;
  if (valuePattern) return MatchesWhole(*valuePattern, text);
  return true;
}

bool AttrCriterion::Holds(const ElemNode& element) const {
  if (name) {
    const char* text = element.GetAttr(name->c_str());
    return text && ValueHolds(text);
  }
  auto candidate = [&](const char* attrName) {
    if (namePattern && !MatchesWhole(*namePattern, attrName)) return false;
    const char* text = element.GetAttr(attrName);
    return text && ValueHolds(text);
  };
  // The specified attributes in order, then the declared ones not specified, last first.
  AttrValue* const* specified = element.GetAttrs();
  for (AttrValue* const* v = specified; v && *v; ++v) {
    if (candidate((*v)->NameText())) return true;
  }
  const AttrDefSet& defs = element.Type()->Attrs();
  for (size_t i = defs.Count(); i-- > 0;) {
    const char* defName = defs.GetAt(i)->NameText();
    bool given = false;
    for (AttrValue* const* v = specified; v && *v && !given; ++v) {
      given = StrCmpI((*v)->NameText(), defName) == 0;
    }
    if (!given && candidate(defName)) return true;
  }
  return false;
}

void ElemTerm::Eval(SgmlDoc&, ElemNode& scope, RangeList& result, const RangeList*,
                    const SearchOptions&) {
  // Document order without recursion, by parent and sibling links: an element, then its
  // children in order.
  ElemNode* element = &scope;
  for (;;) {
    if (Selects(*element)) {
      bool all = true;
      for (const AttrCriterion& criterion : criteria_) {
        if (!criterion.Holds(*element)) {
          all = false;
          break;
        }
      }
      if (all) RangeListAddElem(result, element);
    }
    if (ElemNode* child = element->FirstChild()) {
      element = child;
      continue;
    }
    while (element != &scope && !element->NextSibling()) element = element->Parent();
    if (element == &scope) return;
    element = element->NextSibling();
  }
}

bool NamedElemTerm::Selects(const ElemNode& element) {
  // Called for every element of the scope: most names differ at the first character, so no
  // length is measured first.
  return std::strcmp(name_.c_str(), element.TypeNameText()) == 0;
}

bool PatternElemTerm::Selects(const ElemNode& element) {
  return MatchesWhole(*pattern_, element.TypeNameText());
}

}  // namespace vm
