// Style sheets: lists, lookup by element and by TAG, icons, and qualified styles applied.
#include "style/StyleSheet.h"


#include "core/StrRoutines.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/ExtId.h"
#include "style/StyleHost.h"

namespace vm {

// Stores styles in lists hashed by element name and looks them up for elements, entity references
// and tags. A lookup first finds the list for the name, then leaves the choice within it to
// StyleList. Entity styles are sought in the same table under names starting with "#".
// ApplyQualifiedStyles turns a chosen style and its qualified styles whose conditions hold into a
// merged format; the icon functions search a separate list by name.
StyleSheet::StyleSheet(ExtId* entity) : EntityResource(entity) {}

StyleSheet::~StyleSheet() = default;

StyleList* StyleSheet::FindStyleList(std::string_view name) const {
  return static_cast<StyleList*>(lists_.Find(name.data(), name.size()));
}

StyleList* StyleSheet::FirstStyleList() const {
  return static_cast<StyleList*>(lists_.FirstRecord());
}

StyleList* StyleSheet::NextStyleList(const StyleList* list) const {
  if (!list) return nullptr;
  // The rest of the chain comes first, then the heads of later buckets. The bucket is worked out
  // again from the list's name, so the list itself is all the state a walk needs.
  if (HashRecord* next = list->NextInBucket()) return static_cast<StyleList*>(next);
  uint32_t bucket = lists_.BucketOf(list->KeyText(), list->KeyLength());
  for (int b = static_cast<int>(bucket) + 1; b < lists_.BucketCount(); ++b) {
    if (HashRecord* head = lists_.BucketHead(b)) return static_cast<StyleList*>(head);
  }
  return nullptr;
}

Style* StyleSheet::AddStyle(Style* style) {
  const std::string& name = style->GetElementName();
  StyleList* list = FindStyleList(name);
  if (!list) {
    list = new StyleList(name);
    // Linking does not look for a duplicate; the failed lookup above is what guarantees that the
    // name is new.
    lists_.LinkAbsent(list);
  }
  return list->Insert(style);
}

void StyleSheet::DeleteStyle(Style* style) { delete style; }

Style* StyleSheet::FindStyleByTag(std::string_view tag, uint8_t occurrence) const {
  // A temporary style splits the tag into element name and context, so the lookup uses the same
  // form as stored styles; it is never put in a list.
  Style wanted(tag, occurrence);
  StyleList* list = FindStyleList(wanted.GetElementName());
  if (!list) return nullptr;
  return list->Find(wanted.GetContext(), occurrence);
}

Style* StyleSheet::FindStyle(const ElemNode* element) const {
  StyleList* list = FindStyleList(element->TypeNameText());
  return list ? list->Match(element) : nullptr;
}

Style* StyleSheet::FindEntityStyle(const ElemNode* element, const vm::Entity* entity) const {
  if (!entity) return FindStyle(element);
  std::string name = "#";
  name += entity->GetName();
  StyleList* list = FindStyleList(name);
  return list ? list->MatchEntity(element) : nullptr;
}

Style* StyleSheet::FindStyleFor(const ElemNode* element, const TextMark* mark) const {
  if (mark && mark->Kind() == TextMark::kEntityRef) {
    return FindEntityStyle(element, static_cast<const EntityRefMark*>(mark)->GetEntity());
  }
  return FindStyle(element);
}

bool StyleSheet::GivesIcon(SgmlDoc* document, ElemNode* element) {
  Style* style = FindStyle(element);
  if (!style) return false;
  if (style->Icon()) return true;
  for (QualifiedStyle* q = style->FirstQualified(); q; q = q->Next()) {
    // The icon test comes first, so conditions of qualified styles without an icon are not
    // evaluated.
    if (q->Icon() && q->Condition()->EvalElement(document, element, nullptr)) return true;
  }
  return false;
}

void StyleSheet::AddIcon(std::unique_ptr<IconDef> icon) { icons_.Push(icon.release()); }

IconDef* StyleSheet::FindIcon(std::string_view name) const {
  // The view need not end in a null, but StrCmpI takes C strings, so the name is copied.
  std::string wanted(name);
  for (IconDef* icon = FirstIcon(); icon; icon = icon->Next()) {
    if (StrCmpI(icon->Name(), wanted.c_str()) == 0) return icon;
  }
  return nullptr;
}

Graphic* StyleSheet::IconGraphic(std::string_view name) const {
  IconDef* icon = FindIcon(name);
  return icon ? icon->GetGraphic() : nullptr;
}

PlacedGraphic* StyleSheet::IconImage(std::string_view name, DocView* view) const {
  Graphic* graphic = IconGraphic(name);
  return graphic ? CurrentStyleHost().RendererFor(view, graphic, nullptr) : nullptr;
}

void StyleSheet::ReplaceIconGraphic(Graphic* oldGraphic, Graphic* newGraphic) {
  // Without this, a null old graphic would match definitions that hold none.
  if (!oldGraphic) return;
  for (IconDef* icon = FirstIcon(); icon; icon = icon->Next()) {
    if (icon->HeldGraphic() == oldGraphic) icon->ReplaceGraphic(newGraphic);
  }
}

std::unique_ptr<StyleFormat> ApplyQualifiedStyles(const Style& style, SgmlDoc* document,
                                                  ElemNode* element, DisplayNode* display,
                                                  Entity* entity) {
  std::unique_ptr<StyleFormat> result;
  for (QualifiedStyle* q = style.FirstQualified(); q; q = q->Next()) {
    CondTest* condition = q->Condition();
    bool holds = entity ? condition->EvalEntity(entity, document, element, display)
                        : condition->EvalElement(document, element, display);
    if (!holds) continue;
    auto merged = std::make_unique<StyleFormat>();
    // The first qualified style that holds starts from the plain style, a later one from the
    // result so far: if the first and third hold, the merges run style, first, third. Building in
    // a new format leaves the given style unchanged.
    merged->MergeFrom(result ? *result : static_cast<const StyleFormat&>(style));
    merged->MergeFrom(*q);
    result = std::move(merged);
  }
  return result;
}

}  // namespace vm
