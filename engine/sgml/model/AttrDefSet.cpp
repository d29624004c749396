// The attribute-definition lists of element types and notations.
#include "sgml/model/AttrDefSet.h"

#include <vector>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "core/StrRoutines.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlTables.h"

namespace vm {

namespace {

// Manages the three definition lists of a set: declared definitions in list 0, shared ones in list
// 1 and undeclared ones in list 2. Counting, indexing and searching treat them as one sequence,
// where a missing list counts as empty. Sets may point to the same list, so a change builds a new
// list and replaces the set's pointer rather than editing the old one. The value lookups at the
// end try the given values first and then the set's defaults.
size_t SizeOf(const CountedRef<AttrDefList>& list) { return list ? list->Count() : 0; }

// The definitions of `from` whose names `list0` lacks, at most `room` of them.
std::vector<AttrDef*> NewNames(const AttrDefList* list0, const AttrDefList* from, size_t room) {
  std::vector<AttrDef*> picked;
  for (AttrDef* def : from->Defs()) {
    // With no room left, this ends the loop before anything is picked.
    if (picked.size() >= room) break;
    bool known = false;
    for (AttrDef* old : list0->Defs()) known = known || old->Name() == def->Name();
    if (!known) picked.push_back(def);
  }
  return picked;
}

}  // namespace

size_t AttrDefSet::Count() const {
  return SizeOf(lists[0]) + SizeOf(lists[1]) + SizeOf(lists[2]);
}

// The index runs on across the lists. With sizes 3, 0 and 2, index 4 becomes 1 after the first
// list and gives the second definition of list 2; index 5 gives null.
AttrDef* AttrDefSet::GetAt(size_t i) const {
  for (const CountedRef<AttrDefList>& list : lists) {
    size_t size = SizeOf(list);
    if (i < size) return list->At(i);
    i -= size;
  }
  return nullptr;
}

template <typename Match>
AttrDef* AttrDefSet::Search(Match match) const {
  for (const CountedRef<AttrDefList>& list : lists) {
    // Lists are tried in order 0, 1, 2, but each is read from its end, so the later of two matches
    // in one list wins. An empty list is skipped, as the test comes before the decrement.
    for (size_t i = SizeOf(list); i-- > 0;) {
      if (match(list->At(i))) return list->At(i);
    }
  }
  return nullptr;
}

AttrDef* AttrDefSet::Find(const char* name) const {
  return Search([name](const AttrDef* def) { return StrCmpI(def->NameText(), name) == 0; });
}

AttrDef* AttrDefSet::FindByAtom(const Atom* name) const {
  // Compares atom addresses, so the name must come from the same atom table as the definitions'
  // names.
  return Search([name](const AttrDef* def) { return def->Name() == name; });
}

AttrDef* AttrDefSet::FindByType(int declaredValue) const {
  return Search([declaredValue](const AttrDef* def) {
    return def->DeclaredValue() == declaredValue;
  });
}

AttrDef* AttrDefSet::FindByToken(const char* name) const {
  return Search([name](const AttrDef* def) {
    if (!def->Group()) return false;
    for (NameListItem* item = def->Group()->FirstItem(); item; item = item->NextItem()) {
      if (StrCmpI(item->Name()->Text(), name) == 0) return true;
    }
    return false;
  });
}

// Names already in list 0 keep their old definitions, and new names follow them in order. Merging
// b and c into a and b gives a, b, c, with the old b.
void AttrDefSet::MergeDeclared(AttrDefSet& set, AttrDefList* list) {
  if (!set.lists[0]) {
    set.lists[0] = CountedRef<AttrDefList>::Share(list);
    return;
  }
  const AttrDefList* old = set.lists[0].Get();
  // The test keeps the unsigned subtraction from wrapping when the list is already at or above the
  // limit.
  size_t room = old->Count() < kMaxDefs ? kMaxDefs - old->Count() : 0;
  std::vector<AttrDef*> added = NewNames(old, list, room);
  if (added.empty()) return;
  std::vector<AttrDef*> all = old->Defs();
  all.insert(all.end(), added.begin(), added.end());
  // The new list takes its uses before the assignment drops the old list, so definitions found in
  // both stay alive.
  set.lists[0] = AttrDefList::Create(all.data(), all.size());
}

void AttrDefSet::MergeShared(AttrDefSet& set, AttrDefList* list) {
  // The first shared list stays; later calls change nothing.
  if (set.lists[1]) return;
  const AttrDefList* list0 = set.lists[0].Get();
  if (list0 && list0->Count() > 0) {
    size_t room = list0->Count() < kMaxDefs ? kMaxDefs - list0->Count() : 0;
    std::vector<AttrDef*> picked = NewNames(list0, list, room);
    // List 1 stays unset when no name is new, so a later call can still fill it.
    if (picked.empty()) return;
    // A separate list is needed only when something was left out: with a in list 0, a shared list
    // of a and b becomes a new list of b. If everything was picked, the original is shared below.
    if (picked.size() < list->Count()) {
      set.lists[1] = AttrDefList::Create(picked.data(), picked.size());
      return;
    }
  }
  set.lists[1] = CountedRef<AttrDefList>::Share(list);
}

// A caller should look the name up first, because a repeated call adds a second entry. The new
// definition is CDATA and IMPLIED, with no group or default.
AttrDef* AttrDefSet::AddUndeclared(AttrDefSet& set, const char* name, Dtd& dtd) {
  // The limit covers the three lists together and is checked before the DTD is touched, so a full
  // set defines nothing.
  if (set.Count() >= kMaxDefs) return nullptr;
  AttrDef* def = dtd.DefineAttr(Atom::Intern(EngineNameTable(), name), kReservedCdata,
                                kReservedImplied, 0, nullptr, nullptr);
  std::vector<AttrDef*> all;
  if (set.lists[2]) all = set.lists[2]->Defs();
  all.push_back(def);
  set.lists[2] = AttrDefList::Create(all.data(), all.size());
  return def;
}

// Fills just the missing lists, sharing them rather than copying, and leaves the ones already
// present alone.
void AttrDefSet::ShareFrom(AttrDefSet& set, const AttrDefSet& other) {
  for (int i = 0; i < kLists; ++i) {
    if (!set.lists[i]) set.lists[i] = other.lists[i];
  }
}

const char* SgmlFindAttrValue(const char* name, const AttrValue* const* values,
                              const AttrDefSet* set) {
  if (values) {
    // The array ends with a null pointer. A matching value ends the search, so the default is not
    // consulted even if the value's text is null.
    for (; *values; ++values) {
      if (StrCmpI((*values)->NameText(), name) == 0) return (*values)->ValueText();
    }
  }
  if (!set) return nullptr;
  const AttrDef* def = set->Find(name);
  // Null covers both an unknown name and a definition without a default value.
  return def && def->DefaultValue() ? def->DefaultValue()->Text() : nullptr;
}

// Works like SgmlFindAttrValue but matches names by atom address, which avoids comparing text.
const char* SgmlFindAttrValueByAtom(const Atom* name, const AttrValue* const* values,
                                    const AttrDefSet* set) {
  if (values) {
    for (; *values; ++values) {
      if ((*values)->Def()->Name() == name) return (*values)->ValueText();
    }
  }
  if (!set) return nullptr;
  const AttrDef* def = set->FindByAtom(name);
  return def && def->DefaultValue() ? def->DefaultValue()->Text() : nullptr;
}

}  // namespace vm
