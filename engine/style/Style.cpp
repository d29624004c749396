// Styles: TAG texts, qualified styles, matching and part editing.
#include "style/Style.h"

#include "core/CharTable.h"
#include "core/StrRoutines.h"
#include "sgml/model/ElemNode.h"
#include "style/CondParse.h"
#include "style/StyleList.h"
#include "style/StyleTag.h"

namespace vm {

// Splits a TAG text into element name and context, tests elements against them, and keeps the
// qualified variants and the BEFORE and AFTER parts in order. Matching an element combines the
// place among its siblings with its ancestors, while an entity match looks at the path alone.
// Qualified styles live in a list that keeps their order; once there are eight, a map over the
// same objects answers lookups, and adding or removing must update both. The part setters share
// two templates that make a part on demand and drop it once empty.
Style::Style(std::string_view tag, uint8_t occurrence) : occurrence_(occurrence) {
  if (tag.find(',') == std::string_view::npos) {
    elementName_ = tag;
    return;
  }
  // Reversing brings the element name to the front: "BOOK,CHAP,TITLE" becomes "TITLE,CHAP,BOOK",
  // giving the name TITLE and the context "CHAP,BOOK".
  std::string reversed = StyleReversePath(tag);
  size_t comma = reversed.find(',');
  elementName_ = reversed.substr(0, comma);
  // With nothing after the comma the context stays unset, so GetContext returns null rather than
  // an empty text.
  if (comma != std::string::npos && comma + 1 < reversed.size()) {
    context_ = reversed.substr(comma + 1);
  }
}

Style::~Style() {
  // A style deleted directly must leave its list's records, or the list would keep a pointer to
  // freed memory. The cast gives null for a style without such an owner.
  if (auto* list = dynamic_cast<StyleList*>(Owner())) list->Forget(this);
}

namespace {

// A style keeps a list walk for its first few qualified styles.
constexpr size_t kIndexedFrom = 8;

// The key of a qualifier in the index: the text up to its first NUL, as the case-blind
// comparison reads it, in upper case.
std::string QualifierKey(std::string_view qualifier) {
  std::string key(qualifier.substr(0, qualifier.find('\0')));
  // The cast to unsigned char keeps bytes from 0x80 up from reaching the table as negative values.
  for (char& c : key) c = static_cast<char>(CharToUpper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

QualifiedStyle* Style::FindQualified(std::string_view qualifier) const {
  if (qualifiedIndex_) {
    auto found = qualifiedIndex_->find(QualifierKey(qualifier));
    return found == qualifiedIndex_->end() ? nullptr : found->second;
  }
  // A string_view need not end in NUL, and StrCmpI reads up to one, hence the copy.
  std::string wanted(qualifier);
  for (QualifiedStyle* q = FirstQualified(); q; q = q->Next()) {
    if (StrCmpI(q->Qualifier().c_str(), wanted.c_str()) == 0) return q;
  }
  return nullptr;
}

QualifiedStyle* Style::GetQualified(std::string_view qualifier) {
  if (QualifiedStyle* found = FindQualified(qualifier)) return found;
  std::unique_ptr<CondTest> condition = CondParse(qualifier);
  // A qualifier that does not compile leaves list, count and index untouched.
  if (!condition) return nullptr;
  auto* made = new QualifiedStyle(std::string(qualifier), std::move(condition));
  qualified_.Append(made);
  ++qualifiedCount_;
  if (qualifiedIndex_) {
    // The key comes from the stored qualifier, the same text RemoveQualified uses to erase it.
    qualifiedIndex_->emplace(QualifierKey(made->Qualifier()), made);
  } else if (qualifiedCount_ >= kIndexedFrom) {
    qualifiedIndex_ = std::make_unique<std::unordered_map<std::string, QualifiedStyle*>>();
    // The eighth style is already in the list here, so this walk indexes it together with the
    // seven before it.
    for (QualifiedStyle* q = FirstQualified(); q; q = q->Next()) {
      qualifiedIndex_->emplace(QualifierKey(q->Qualifier()), q);
    }
  }
  return made;
}

void Style::RemoveQualified(std::string_view qualifier) {
  if (QualifiedStyle* found = FindQualified(qualifier)) {
    // The entry must go before the delete, since its key is read from the object and a later
    // lookup would return a dangling pointer. The index stays in use even when the count falls
    // below eight.
    if (qualifiedIndex_) qualifiedIndex_->erase(QualifierKey(found->Qualifier()));
    qualified_.Remove(found);
    --qualifiedCount_;
    delete found;
  }
}

// Compares only with the two adjacent siblings. In a run P P P the three are first, middle and
// last; a lone P is both first and last, and so also matches kOccurNonMiddle but not
// kOccurNonFirst or kOccurNonLast.
bool Style::MatchesOccurrence(const ElemNode* element) const {
  if (occurrence_ == kOccurAll) return true;
  // Names are interned atoms, so comparing pointers is enough.
  const Atom* name = element->Type()->Name();
  const ElemNode* prev = element->PrevSibling();
  const ElemNode* next = element->NextSibling();
  bool samePrev = prev && prev->Type()->Name() == name;
  bool sameNext = next && next->Type()->Name() == name;
  switch (occurrence_) {
    case kOccurFirst: return !samePrev;
    case kOccurMiddle: return samePrev && sameNext;
    case kOccurLast: return !sameNext;
    case kOccurNonFirst: return samePrev;
    case kOccurNonMiddle: return !(samePrev && sameNext);
    case kOccurNonLast: return sameNext;
    // A code outside the enum matches no element.
    default: return false;
  }
}

bool Style::Matches(const ElemNode* element) const {
  return MatchesOccurrence(element) && element->MatchAncestors(GetContext());
}

bool Style::MatchesEntity(const ElemNode* element) const {
  // The path starts at the element itself, because it is the parent of the reference; occurrence
  // is not consulted.
  return element->MatchPath(GetContext());
}

template <typename Set>
void Style::EditBefore(bool unset, Set set) {
  // Clearing a property of a missing part has nothing to do, so no part is made just to be dropped
  // again.
  if (unset && !Before()) return;
  set(*EnsureBefore());
  // Clearing the last property deletes the part, so a pointer taken from Before() earlier may be
  // dangling after any setter.
  DropEmptyBefore();
}

template <typename Set>
void Style::EditAfter(bool unset, Set set) {
  if (unset && !After()) return;
  set(*EnsureAfter());
  DropEmptyAfter();
}

void Style::SetBeforeText(const char* text) {
  // An empty text counts as unset here, whereas for the font family and colour only null does.
  EditBefore(!text || !*text, [text](GeneratedFormat& part) { part.SetText(text); });
}
void Style::SetBeforeFontFamily(const char* text) {
  EditBefore(!text, [text](GeneratedFormat& part) { part.SetFontFamily(text); });
}
void Style::SetBeforeFontColor(const char* text) {
  EditBefore(!text, [text](GeneratedFormat& part) { part.SetFontColor(text); });
}
void Style::SetBeforeFontSize(uint8_t size) {
  EditBefore(size == 0, [size](GeneratedFormat& part) { part.SetFontSize(size); });
}
void Style::SetBeforeFontSlant(uint8_t slant) {
  EditBefore(slant == 0, [slant](GeneratedFormat& part) { part.SetFontSlant(slant); });
}
void Style::SetBeforeFontWeight(uint8_t weight) {
  EditBefore(weight == 0, [weight](GeneratedFormat& part) { part.SetFontWeight(weight); });
}
void Style::SetBeforeFontScale(int16_t scale) {
  EditBefore(scale == 0, [scale](GeneratedFormat& part) { part.SetFontScale(scale); });
}
void Style::SetBeforeFontOffset(uint8_t nibble) {
  // Zero is a real value for the offset nibble, so kNoOffset marks the unset case instead.
  EditBefore(nibble == Format::kNoOffset,
             [nibble](GeneratedFormat& part) { part.SetFontOffset(nibble); });
}
void Style::SetBeforeRule(uint8_t rule) {
  EditBefore(rule == 0, [rule](GeneratedFormat& part) { part.SetRule(rule); });
}

void Style::SetAfterText(const char* text) {
  // The AFTER setters use the same unset values as their BEFORE counterparts.
  EditAfter(!text || !*text, [text](GeneratedFormat& part) { part.SetText(text); });
}
void Style::SetAfterFontFamily(const char* text) {
  EditAfter(!text, [text](GeneratedFormat& part) { part.SetFontFamily(text); });
}
void Style::SetAfterFontColor(const char* text) {
  EditAfter(!text, [text](GeneratedFormat& part) { part.SetFontColor(text); });
}
void Style::SetAfterFontSize(uint8_t size) {
  EditAfter(size == 0, [size](GeneratedFormat& part) { part.SetFontSize(size); });
}
void Style::SetAfterFontSlant(uint8_t slant) {
  EditAfter(slant == 0, [slant](GeneratedFormat& part) { part.SetFontSlant(slant); });
}
void Style::SetAfterFontWeight(uint8_t weight) {
  EditAfter(weight == 0, [weight](GeneratedFormat& part) { part.SetFontWeight(weight); });
}
void Style::SetAfterFontScale(int16_t scale) {
  EditAfter(scale == 0, [scale](GeneratedFormat& part) { part.SetFontScale(scale); });
}
void Style::SetAfterFontOffset(uint8_t nibble) {
  EditAfter(nibble == Format::kNoOffset,
            [nibble](GeneratedFormat& part) { part.SetFontOffset(nibble); });
}
void Style::SetAfterRule(uint8_t rule) {
  EditAfter(rule == 0, [rule](GeneratedFormat& part) { part.SetRule(rule); });
}

}  // namespace vm
