// Lists of interned names.
#include "sgml/model/NameList.h"

#include "core/Atom.h"
#include "core/EngineGlobals.h"

namespace vm {

// Keeps ordered lists of names as counted atoms. Text is interned when an item is made, so
// Contains and Equals compare pointers without reading characters, and Copy just takes new uses of
// the same atoms.
NameListItem::NameListItem(std::string_view text)
    : name_(Atom::Intern(EngineNameTable(), text.data(), text.size())) {}

NameListItem::NameListItem(Atom* name) : name_(CountedRef<Atom>::Share(name)) {}

NameListItem::~NameListItem() = default;

int NameList::Count() const {
  int count = 0;
  for (NameListItem* item = FirstItem(); item; item = item->NextItem()) ++count;
  return count;
}

bool NameList::Contains(const Atom* name) const {
  for (NameListItem* item = FirstItem(); item; item = item->NextItem()) {
    if (item->Name() == name) return true;
  }
  return false;
}

bool NameList::Equals(const NameList* a, const NameList* b) {
  NameListItem* x = a ? a->FirstItem() : nullptr;
  NameListItem* y = b ? b->FirstItem() : nullptr;
  for (; x && y; x = x->NextItem(), y = y->NextItem()) {
    if (x->Name() != y->Name()) return false;
  }
  // Both must end together: a list that is only the start of the other is unequal, while a null
  // list equals an empty one.
  return !x && !y;
}

std::unique_ptr<NameList> NameList::Copy() const {
  auto copy = std::make_unique<NameList>();
  for (NameListItem* item = FirstItem(); item; item = item->NextItem()) {
    copy->Append(new NameListItem(item->Name()));
  }
  return copy;
}

void SplitNameList(NameList& list, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') continue;
    // A leading blank, or a second blank in a row, appends an item with empty text here.
    list.Append(new NameListItem(text.substr(start, i - start)));
    start = i + 1;
  }
  if (start < text.size()) list.Append(new NameListItem(text.substr(start)));
}

}  // namespace vm
