// TAGLINK and ATTLINK rule tables.
#include "sgml/model/LinkRuleTable.h"

#include <cstring>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "core/StrRoutines.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

// Stores link rules under interned names and picks the one that applies to an element. AddTagLink
// and AddAttLink make the tables and entries on first use and append each rule to its entry's
// list. MarkDtd then flags the element types and attribute definitions that have rules.
// FindForElem passes over attribute definitions without that flag, so ATTLINK rules take effect
// only on a DTD that has been marked. CopyFrom fills in names from another table and sets no flags
// itself.
CountedRef<Atom> InternName(const char* text) { return Atom::Intern(EngineNameTable(), text); }

// Keeps a null text distinct from an empty one, so TypeText and ValueText can answer null again.
std::optional<std::string> CopyText(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// Earlier rules win: a rule without a condition hides all that follow it in the list.
const LinkRule* FirstHolding(const NodeList& rules, const ElemNode& element) {
  for (auto* rule = static_cast<LinkRule*>(rules.First()); rule; rule = rule->NextRule()) {
    if (rule->Holds(element)) return rule;
  }
  return nullptr;
}

// A rule carries its own list link, so the target list gets copies rather than the same nodes.
void CopyRules(const NodeList& from, NodeList& to) {
  for (auto* rule = static_cast<LinkRule*>(from.First()); rule; rule = rule->NextRule()) {
    to.Append(rule->Copy());
  }
}

// The cast is unchecked: Entry must be the type the table was filled with, TagLinkEntry for
// tagLinks_ and AttLinkEntry for attLinks_.
template <typename Entry>
Entry* FindEntry(const HashTable* table, const char* name) {
  if (!table) return nullptr;
  return static_cast<Entry*>(table->Find(name, std::strlen(name)));
}

// The entry of the name, made (with the table) on first use.
template <typename Entry>
Entry* EntryFor(std::unique_ptr<OwningHashTable>& table, const char* name) {
  if (!table) table = std::make_unique<OwningHashTable>(LinkRuleTable::kBuckets);
  if (auto* found = FindEntry<Entry>(table.get(), name)) return found;
  // The temporary reference lasts until the constructor has taken the entry's own use of the atom.
  auto* entry = new Entry(InternName(name).Get());
  table->Insert(entry);
  return entry;
}

}  // namespace

LinkRule::LinkRule(const char* condition, const char* type, const char* value)
    : condition_(condition ? InternName(condition) : nullptr),
      type_(CopyText(type)),
      value_(CopyText(value)) {}

LinkRule::~LinkRule() = default;

bool LinkRule::Holds(const ElemNode& element) const {
  return !condition_ || element.GetAttr(condition_->Text()) != nullptr;
}

LinkRule* LinkRule::Copy() const {
  return new LinkRule(condition_ ? condition_->Text() : nullptr, TypeText(), ValueText());
}

NamedLinkEntry::NamedLinkEntry(Atom* name) : name_(CountedRef<Atom>::Share(name)) {}
NamedLinkEntry::~NamedLinkEntry() = default;
const char* NamedLinkEntry::KeyText() const { return name_->Text(); }
size_t NamedLinkEntry::KeyLength() const { return name_->Length(); }

AttValueEntry::AttValueEntry(Atom* value) : value_(CountedRef<Atom>::Share(value)) {}

AttValueEntry::~AttValueEntry() { rules_.DeleteAll(); }

LinkRuleTable::LinkRuleTable() = default;
LinkRuleTable::~LinkRuleTable() = default;

void LinkRuleTable::AddTagLink(const char* element, const char* condition, const char* type,
                               const char* value) {
  EntryFor<TagLinkEntry>(tagLinks_, element)->Rules().Append(new LinkRule(condition, type, value));
}

void LinkRuleTable::AddAttLink(const char* attribute, const char* attrValue,
                               const char* condition, const char* type, const char* value) {
  AttLinkEntry* entry = EntryFor<AttLinkEntry>(attLinks_, attribute);
  CountedRef<Atom> valueAtom = InternName(attrValue);
  AttValueEntry* valueEntry = nullptr;
  for (auto* v = static_cast<AttValueEntry*>(entry->Values().First()); v;
       v = static_cast<AttValueEntry*>(v->Next())) {
    // Atoms are compared by pointer. A value is appended only when no match was found, so at most
    // one entry matches and the loop needs no early exit.
    if (v->Value() == valueAtom.Get()) valueEntry = v;
  }
  if (!valueEntry) {
    valueEntry = new AttValueEntry(valueAtom.Get());
    entry->Values().Append(valueEntry);
  }
  valueEntry->Rules().Append(new LinkRule(condition, type, value));
}

bool LinkRuleTable::HasTagLinks(const char* element) const {
  return FindEntry<TagLinkEntry>(tagLinks_.get(), element) != nullptr;
}

bool LinkRuleTable::HasAttLinks(const char* attribute) const {
  return FindEntry<AttLinkEntry>(attLinks_.get(), attribute) != nullptr;
}

// Flags are or-ed in, so a repeated call changes nothing and bits set earlier stay.
void LinkRuleTable::MarkDtd(Dtd& dtd) {
  // Most documents have no link rules: a DTD of many types is then not walked at all.
  if (tagLinks_ && tagLinks_->RecordCount() > 0) {
    for (ElementType* type = dtd.FirstElemType(); type; type = dtd.NextElemType()) {
      if (HasTagLinks(type->NameText())) type->SetFlags(type->Flags() | kElemTagLink);
    }
  }
  if (!attLinks_ || attLinks_->RecordCount() == 0) return;
  for (AttrGroup* group : dtd.EachAttrGroup()) {
    // One lookup by the group's name decides for all the definitions in the group.
    if (!HasAttLinks(group->Name()->Text())) continue;
    for (AttrDef* def = group->FirstDef(); def; def = def->NextDef()) {
      def->SetFlags(def->Flags() | kAttrDefAttLink);
    }
  }
}

const LinkRule* LinkRuleTable::FindForElem(const ElemNode& element) const {
  if (auto* entry = FindEntry<TagLinkEntry>(tagLinks_.get(), element.TypeNameText())) {
    // A type whose rules all fail their conditions does not end the search; the ATTLINK rules are
    // still tried.
    if (const LinkRule* rule = FirstHolding(entry->Rules(), element)) return rule;
  }
  if (!attLinks_) return nullptr;
  const AttrDefSet& set = element.Type()->Attrs();
  // With a count of 3 the body sees 2, 1, 0. At 0 the test fails before the wrapped index could be
  // used.
  for (size_t i = set.Count(); i-- > 0;) {
    const AttrDef* def = set.GetAt(i);
    // The flag spares unmarked attributes both the value lookup and the hash lookup.
    if (!(def->Flags() & kAttrDefAttLink)) continue;
    const char* value = element.GetAttr(def->NameText());
    if (!value) continue;
    auto* entry = FindEntry<AttLinkEntry>(attLinks_.get(), def->NameText());
    // The flag does not tell which table set it, so a marked attribute may still lack an entry
    // here.
    if (!entry) continue;
    for (auto* v = static_cast<AttValueEntry*>(entry->Values().First()); v;
         v = static_cast<AttValueEntry*>(v->Next())) {
      if (StrCmpI(v->Value()->Text(), value) != 0) continue;
      if (const LinkRule* rule = FirstHolding(v->Rules(), element)) return rule;
      // Only the first value equal to the element's, ignoring case, is tried; when none of its
      // rules holds, the search goes on with the next attribute.
      break;
    }
  }
  return nullptr;
}

void LinkRuleTable::CopyFrom(const LinkRuleTable& other) {
  if (other.tagLinks_) {
    for (TagLinkEntry* from : other.tagLinks_->Records<TagLinkEntry>()) {
      // A name already here keeps its own rules and gets none of the other table's, so a second
      // copy from the same table adds nothing.
      if (HasTagLinks(from->Name()->Text())) continue;
      CopyRules(from->Rules(), EntryFor<TagLinkEntry>(tagLinks_, from->Name()->Text())->Rules());
    }
  }
  if (other.attLinks_) {
    for (AttLinkEntry* from : other.attLinks_->Records<AttLinkEntry>()) {
      if (HasAttLinks(from->Name()->Text())) continue;
      AttLinkEntry* to = EntryFor<AttLinkEntry>(attLinks_, from->Name()->Text());
      for (auto* v = static_cast<AttValueEntry*>(from->Values().First()); v;
           v = static_cast<AttValueEntry*>(v->Next())) {
        // The copy shares the value's counted atom but gets rules of its own, so neither table
        // depends on the other's lifetime.
        auto* copy = new AttValueEntry(v->Value());
        CopyRules(v->Rules(), copy->Rules());
        to->Values().Append(copy);
      }
    }
  }
}

}  // namespace vm
