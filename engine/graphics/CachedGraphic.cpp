// Cached graphics: uses, sources and the cache's matching rule.
#include "graphics/CachedGraphic.h"

#include <algorithm>
#include <cstring>

#include "graphics/ElementHotspot.h"
#include "graphics/PlacedImage.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "view/ViewWnd.h"

namespace vm {

namespace {

// The value of a definition on an entity: specified, else the definition's default.
const char* ValueOn(const ExternalEntity& entity, const AttrDef* def) {
  // A null definition means the name is unknown to that notation, and it counts as having no
  // value. ValuesAgreeOneWay passes such a null when b's notation lacks one of a's names.
  if (!def) return nullptr;
  // The notation is used without a test, so callers pass only entities that have one;
  // DataAttrsAgree sees to that.
  return SgmlFindAttrValue(def->NameText(), entity.GetDataAttrs(), &entity.GetNotation()->Attrs());
}

// Every definition of a's notation gives the same value on b (looked up by name there).
bool ValuesAgreeOneWay(const ExternalEntity& a, const ExternalEntity& b) {
  const AttrDefSet& defs = a.GetNotation()->Attrs();
  for (size_t i = 0; i < defs.Count(); ++i) {
    const AttrDef* def = defs.GetAt(i);
    const char* mine = ValueOn(a, def);
    const char* theirs = ValueOn(b, b.GetNotation()->FindAttrDef(def->NameText()));
    // Compares presence only: a value on one side and none on the other is a difference. Past this
    // line both are null or both are set, so strcmp never gets a null.
    if (!mine != !theirs) return false;
    if (mine && std::strcmp(mine, theirs) != 0) return false;
  }
  return true;
}

// True when nothing is specified on the entity and no definition of its notation supplies a
// default. Such an entity carries no more information than one without a notation.
bool HasNoValues(const ExternalEntity& entity) {
  if (CountAttrValues(entity.GetDataAttrs()) > 0) return false;
  const AttrDefSet& defs = entity.GetNotation()->Attrs();
  for (size_t i = 0; i < defs.Count(); ++i)
    if (defs.GetAt(i)->DefaultValue()) return false;
  return true;
}

// An identifier that is null or no external entity casts to null and is treated like an entity
// without a notation. With a notation on one side only, the two agree if that side has no values.
bool DataAttrsAgree(ExtId* a, ExtId* b) {
  auto* ea = dynamic_cast<ExternalEntity*>(a);
  auto* eb = dynamic_cast<ExternalEntity*>(b);
  const bool notationA = ea && ea->GetNotation();
  const bool notationB = eb && eb->GetNotation();
  if (!notationA && !notationB) return true;
  if (notationA != notationB) return notationA ? HasNoValues(*ea) : HasNoValues(*eb);
  // Each pass walks one notation's definitions only. A value defined just in b's notation would
  // slip through the first pass, so the second goes the other way.
  return ValuesAgreeOneWay(*ea, *eb) && ValuesAgreeOneWay(*eb, *ea);
}

}  // namespace

const char* EntityDataAttr(ExtId* entity, const char* name) {
  auto* external = dynamic_cast<ExternalEntity*>(entity);
  return external ? external->GetDataAttr(name) : nullptr;
}

CachedGraphic::CachedGraphic(int32_t width, int32_t height)
    : width_(static_cast<int16_t>(width)), height_(static_cast<int16_t>(height)) {}

CachedGraphic::~CachedGraphic() = default;

void CachedGraphic::AddUse() { ++useCount_; }

void CachedGraphic::ReleaseUse() {
  // The count is unsigned, and a decrement at 0 would wrap to 65535.
  if (useCount_ > 0) --useCount_;
  // SetOrphaned deletes nothing itself; the deletion happens here. It stays the last statement,
  // and a caller must not touch the graphic after giving up its use.
  if (useCount_ == 0 && orphaned_) delete this;
}

void CachedGraphic::AddHotspot(std::unique_ptr<Hotspot> hotspot) {
  if (hotspot) hotspots_.push_front(std::move(hotspot));
}

void CachedGraphic::AddElementHotspots(SgmlDoc* document, const GraphicHotspots& record) {
  for (HotspotElemNode* element = record.FirstElement(); element; element = GraphicHotspots::NextElement(element))
    AddHotspot(std::make_unique<ElementHotspot>(document, element));
}

int CachedGraphic::RemoveHotspotsOf(const SgmlDoc* document) {
  // Without this test a null document would pick every hotspot whose Document() is null.
  if (!document) return 0;
  return RemoveHotspotsIf([document](const Hotspot& hotspot) { return hotspot.Document() == document; });
}

int CachedGraphic::RemoveHotspotsIf(const std::function<bool(const Hotspot&)>& picked) {
  int removed = 0;
  for (auto at = hotspots_.begin(); at != hotspots_.end();) {
    if (!picked(**at)) {
      ++at;
      continue;
    }
    // The placements are told while the hotspot still exists, because the erase below destroys it
    // and would leave them with a dangling pointer.
    for (PlacedImage* placement : placements_) placement->ForgetHotspot(at->get());
    at = hotspots_.erase(at);
    ++removed;
  }
  return removed;
}

PlacedGraphic* CachedGraphic::PlaceOnDevice(ViewWnd* window) {
  if (!window) return nullptr;
  PlacedImage* placement = CreatePlacement(*window);
  if (placement) window->AttachRenderer(placement);
  return placement;
}

PlacedGraphic* CachedGraphic::PlaceOnPrinter(ViewWnd* page) {
  if (!page) return nullptr;
  PlacedImage* placement = CreatePrintPlacement(*page);
  if (placement) page->AttachRenderer(placement);
  return placement;
}

void CachedGraphic::SetSource(SgmlDoc* document, ElemNode* element, ExtId* entity, ExtId* mask,
                              const FormatKey* format) {
  // Document, element and format are kept as plain pointers with no use held; only the entity and
  // mask are counted.
  document_ = document;
  element_ = element;
  entity_ = CountedRef<ExtId>::Share(entity);
  mask_ = CountedRef<ExtId>::Share(mask);
  format_ = format;
}

bool CachedGraphic::Matches(SgmlDoc* document, ElemNode* element, ExtId* entity,
                            const FormatKey* format) const {
  // Formats are compared by address, so two equal keys at different addresses do not match.
  if (format != format_) return false;
  // When both sides have an entity, the entities alone decide. If either lacks one, the element
  // test below applies.
  if (entity && entity_) {
    if (entity == entity_.Get()) return true;
    return entity->Equals(*entity_) && DataAttrsAgree(entity, entity_.Get());
  }
  // The element must be set, otherwise two requests without an element would match as null against
  // null.
  return element && element == element_ && document == document_;
}

void CachedGraphic::RemovePlacement(PlacedImage* placement) {
  // Only the list entry goes; the placement is not deleted here. One that is not listed changes
  // nothing.
  placements_.erase(std::remove(placements_.begin(), placements_.end(), placement), placements_.end());
}

}  // namespace vm
