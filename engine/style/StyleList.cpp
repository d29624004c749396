// Style lists: ordered insertion and matching.
#include "style/StyleList.h"

#include <cstring>

namespace vm {

namespace {

// Byte order of the contexts, a missing one as the empty text, then the occurrence.
int CompareStyles(const Style& a, const Style& b) {
  const char* ca = a.GetContext() ? a.GetContext() : "";
  const char* cb = b.GetContext() ? b.GetContext() : "";
  if (int order = std::strcmp(ca, cb)) return order;
  return int{a.Occurrence()} - int{b.Occurrence()};
}

}  // namespace

Style* StyleList::Insert(Style* style) {
  Style* before = nullptr;  // the last style ordered before the newcomer
  for (Style* each = Last(); each; each = each->Prev()) {
    int order = CompareStyles(*each, *style);
    if (order == 0) {
      delete style;
      return each;
    }
    if (order < 0) {
      before = each;
      break;
    }
  }
  if (before) {
    before->InsertAfter(style);
  } else {
    Prepend(style);
  }
  return style;
}

Style* StyleList::Match(const ElemNode* element) const {
  for (Style* each = Last(); each; each = each->Prev()) {
    if (each->Matches(element)) return each;
  }
  return nullptr;
}

Style* StyleList::MatchEntity(const ElemNode* holder) const {
  for (Style* each = Last(); each; each = each->Prev()) {
    if (each->MatchesEntity(holder)) return each;
  }
  return nullptr;
}

void StyleList::ResetCounters() {
  for (Style* each = First(); each; each = each->Next()) each->SetCounter(0);
}

}  // namespace vm
