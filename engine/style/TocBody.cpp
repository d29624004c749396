// Navigator entries: groups, titles, and finding an entry's title element.
#include "style/TocBody.h"

#include <cstring>

#include "core/CharTable.h"
#include "core/EngineGlobals.h"
#include "sgml/model/ElemNode.h"
#include "style/CondParse.h"

namespace vm {

namespace {

// Keeps the navigator entries of an element name as an ordered list of qualifier groups, each with
// an ordered list of title paths, and resolves an element to its title through them. AddEntry
// finds or makes the group, then updates or appends the title; FindTitle walks both lists in
// order. Each list has a pointer to its last item and an index by key beside it, so whatever adds
// or deletes an item must keep all three in step.
std::string_view OrEmpty(const char* text) { return text ? std::string_view(text) : ""; }

}  // namespace

TocQualGroup::TocQualGroup(std::optional<std::string> qualifier)
    : qualifier_(std::move(qualifier)) {
  if (qualifier_) condition_ = CondParse(*qualifier_);
}

TocQualGroup::~TocQualGroup() = default;

bool TocQualGroup::Accepts(SgmlDoc* document, ElemNode* element, DisplayNode* display) const {
  return !condition_ || condition_->EvalElement(document, element, display);
}

std::string_view TocQualGroup::TitleKeys::KeyOf(const TocTitle* title) {
  return OrEmpty(title->Path());
}

uint64_t TocQualGroup::HashOf(std::string_view path) { return HashMixValue(path.data(), path.size()); }

TocTitle* TocQualGroup::FindTitle(std::string_view path) const {
  if (titleIndex_) return titleIndex_->Find(path, HashOf(path));
  for (TocTitle* t = FirstTitle(); t; t = t->Next())
    if (OrEmpty(t->Path()) == path) return t;
  return nullptr;
}

void TocQualGroup::AppendTitle(TocTitle* title) {
  titles_.InsertAfter(lastTitle_, title);
  lastTitle_ = title;
  ++titleCount_;
  if (titleIndex_) {
    titleIndex_->Insert(title, HashOf(TitleKeys::KeyOf(title)));
  } else if (titleCount_ > kIndexTitlesAfter) {
    // The seventeenth title gets here first. It is already in the list, so the loop indexes it
    // along with the sixteen before it; later deletions do not drop the index.
    titleIndex_ = std::make_unique<TitleIndex>(2 * titleCount_);
    for (TocTitle* t = FirstTitle(); t; t = t->Next()) titleIndex_->Insert(t, HashOf(TitleKeys::KeyOf(t)));
  }
}

void TocQualGroup::DeleteTitle(TocTitle* title) {
  if (title == lastTitle_) {
    TocTitle* before = nullptr;
    // Finds the title before the last one, which becomes the new end; null when the group's only
    // title goes, as in a new group.
    for (TocTitle* t = FirstTitle(); t != title; t = t->Next()) before = t;
    lastTitle_ = before;
  }
  // The hash is computed from the title's path, so this has to come before the delete.
  if (titleIndex_) titleIndex_->EraseHeld(title, HashOf(TitleKeys::KeyOf(title)));
  --titleCount_;
  delete titles_.Remove(title);
}

TocBody::TocBody(std::string_view elementName)
    : name_(Atom::Intern(EngineNameTable(), elementName.data(), elementName.size())) {}

TocBody::~TocBody() = default;

TocQualGroup* TocBody::FindGroup(std::string_view qualifier) const {
  return groupIndex_.Find(qualifier);
}

int TocBody::AddEntry(const char* titlePath, const char* qualifier, uint8_t locate) {
  std::optional<std::string> path;
  if (titlePath) {
    std::string_view trimmed(titlePath);
    while (!trimmed.empty() && IsSeparatorChar(static_cast<unsigned char>(trimmed.front())))
      trimmed.remove_prefix(1);
    while (!trimmed.empty() && IsSeparatorChar(static_cast<unsigned char>(trimmed.back())))
      trimmed.remove_suffix(1);
    if (!trimmed.empty()) path = std::string(trimmed);
  }
  TocQualGroup* group = FindGroup(OrEmpty(qualifier));
  if (!group) {
    // A null and an empty qualifier share one key, so whichever arrives first decides whether
    // Qualifier() is null for this group.
    group = new TocQualGroup(qualifier ? std::optional<std::string>(qualifier) : std::nullopt);
    groups_.InsertAfter(lastGroup_, group);
    lastGroup_ = group;
    groupIndex_.Insert(group);
  }
  if (TocTitle* title = group->FindTitle(path ? std::string_view(*path) : "")) {
    title->SetLocate(locate);
    return 0;
  }
  // The path is moved only now, because the lookup above reads it through a view.
  group->AppendTitle(new TocTitle(std::move(path), locate));
  return 1;
}

void TocBody::DeleteTitle(TocQualGroup* group, TocTitle* title) {
  group->DeleteTitle(title);
  if (!group->IsEmpty()) return;
  if (group == lastGroup_) {
    TocQualGroup* before = nullptr;
    for (TocQualGroup* g = FirstQualGroup(); g != group; g = g->Next()) before = g;
    lastGroup_ = before;
  }
  // The index reads the group's qualifier to find its entry, so erasing precedes the delete. The
  // caller's group pointer is invalid afterwards.
  groupIndex_.Erase(group);
  delete groups_.Remove(group);
}

ElemNode* TocBody::FindTitle(SgmlDoc* document, ElemNode* element, uint32_t& flags,
                              DisplayNode* display) const {
  flags = 0;
  for (TocQualGroup* g = FirstQualGroup(); g; g = g->Next()) {
    if (!g->Accepts(document, element, display)) continue;
    for (TocTitle* t = g->FirstTitle(); t; t = t->Next()) {
      // A title without a path resolves to the element itself, so titles after it in the group are
      // not reached. When no title resolves, the next accepting group gets its turn.
      if (ElemNode* found = ResolveTitle(element, t->Path())) {
        if (t->Locate()) flags |= 4;
        return found;
      }
    }
  }
  return nullptr;
}

ElemNode* TocBody::ResolveTitle(ElemNode* element, const char* path) {
  if (!path) return element;
  std::string_view rest(path);
  // For "HEAD,TITLE" the first round finds the first HEAD child and the second the first TITLE
  // below it. The last component has no comma after it, so its match, or null, is the answer.
  while (element) {
    size_t comma = rest.find(',');
    std::string_view component = rest.substr(0, comma);
    ElemNode* child = element->FirstChild();
    while (child && component != child->TypeNameText()) child = child->NextSibling();
    if (!child || comma == std::string_view::npos) return child;
    element = child;
    rest.remove_prefix(comma + 1);
  }
  return nullptr;
}

}  // namespace vm
