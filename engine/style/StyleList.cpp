// Style lists: ordered insertion and matching.
#include "style/StyleList.h"

#include <iterator>

namespace vm {

// Keeps the same styles in two structures that must agree: the linked list that matching walks,
// and a map keyed by context and occurrence. Insertion asks the map first, then links the new
// style behind its map predecessor, which gives both one order. Matching runs from the back and
// stops at the first style that passes.
StyleList::Place StyleList::PlaceOf(const Style& style) {
  // std::string orders as strcmp does (bytes unsigned), so the map's order is the list's.
  return {style.GetContext() ? style.GetContext() : "", style.Occurrence()};
}

Style* StyleList::Insert(Style* style) {
  auto [at, added] = places_.try_emplace(PlaceOf(*style), style);
  if (!added) {
    delete style;
    return at->second;
  }
  if (at == places_.begin()) {
    Prepend(style);
  } else {
    std::prev(at)->second->InsertAfter(style);
  }
  return style;
}

Style* StyleList::Find(const char* context, uint8_t occurrence) const {
  auto at = places_.find({context ? context : "", occurrence});
  return at == places_.end() ? nullptr : at->second;
}

void StyleList::Forget(const Style* style) {
  auto at = places_.find(PlaceOf(*style));
  // An equal place is not enough: a different style with the same key, such as a rejected
  // duplicate, must leave the entry alone.
  if (at != places_.end() && at->second == style) places_.erase(at);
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
