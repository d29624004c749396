// The graphics cache: sharing, eviction, descent and the built-in format readers.
#include "graphics/GraphicCache.h"

#include <algorithm>
#include <cstdlib>

#include "core/StrRoutines.h"
#include "graphics/CachedGraphic.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicHost.h"
#include "graphics/NotationTable.h"
#include "graphics/PlacedImage.h"
#include "graphics/RasterGraphic.h"
#include "graphics/WebHotspot.h"
#include "layout/FormatKey.h"
#include "layout/OutputDevice.h"
#include "layout/WebAnchor.h"
#include "layout/WebFace.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/Resource.h"
#include "view/ViewSurface.h"
#include "wnd/Cursor.h"

namespace vm {

namespace {

// Shares loaded pictures between their users and decides when they are deleted. A request searches
// the list and moves a hit to the front; a miss evicts, has a virtual reader create the graphic,
// then sets its source, descent and hotspots before listing it. The use count decides a graphic's
// end: unused ones are deleted, while used ones that leave the list are marked orphaned. Deleting
// can call back into the cache, so graphics leave the list before they are destroyed. Hotspot
// changes gather the affected graphics and then repaint the devices showing their outlines.
bool IsFormat(const char* format, const char* name) { return format && StrCmpI(format, name) == 0; }

// Shows the wait cursor for its lifetime and puts the previous cursor back on every path out.
class WaitCursorScope {
 public:
  WaitCursorScope() : previous_(wnd::SetCursor(sys::WaitCursor())) {}
  ~WaitCursorScope() { wnd::SetCursor(previous_); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  const sys::Cursor* previous_;
};

// A null answer passes through as null, so callers have a single failure value to test.
CachedGraphic* AsCached(Graphic* graphic) {
  auto* cached = dynamic_cast<CachedGraphic*>(graphic);
  // A reader's answer that is no cached graphic cannot be kept: give its use back.
  if (graphic && !cached) graphic->ReleaseUse();
  return cached;
}

// The graphic must already be off the list, or the list would keep a dangling pointer or an
// orphan.
void DeleteOrOrphan(CachedGraphic* graphic) {
  if (graphic->UseCount() == 0)
    delete graphic;
  else
    graphic->SetOrphaned();
}

}  // namespace

GraphicCache::~GraphicCache() {
  // The list is emptied before any graphic goes: a going one tells its notation handler.
  std::list<CachedGraphic*> going;
  going.swap(graphics_);
  for (CachedGraphic* graphic : going) DeleteOrOrphan(graphic);
}

// The mask takes no part in the search: a hit returns the graphic with the mask it was made with.
// A hit also needs no `create`, which matters only after the search fails.
CachedGraphic* GraphicCache::Acquire(SgmlDoc* document, ElemNode* element, ExtId* entity,
                                     const FormatKey* format, ExtId* mask, bool create) {
  for (auto at = graphics_.begin(); at != graphics_.end(); ++at) {
    CachedGraphic* graphic = *at;
    if (!graphic->Matches(document, element, entity, format)) continue;
    graphic->AddUse();
    // Splicing relinks the node without copying it, and the loop ends here, so the changed order
    // cannot disturb the walk.
    graphics_.splice(graphics_.begin(), graphics_, at);
    return graphic;
  }
  if (!create || !format) return nullptr;
  // Eviction comes before creation, so the new graphic is never a candidate. With six kept, the
  // list can hold seven after the insertion.
  EvictUnused();
  // An entity takes precedence over an element when both are given. The use that comes with the
  // created graphic passes to the caller, which is why this path has no AddUse.
  CachedGraphic* graphic = entity ? CreateForEntity(entity, format->Text(), mask)
                                  : CreateForElement(document, element, format->Text());
  if (!graphic) return nullptr;
  // The source is set first because the hotspot steps below look up records and anchors by the
  // graphic's entity.
  graphic->SetSource(document, entity ? nullptr : element, entity, mask, format);
  // A descent the reader has already set is kept; the attributes are consulted only while it is
  // zero.
  if (graphic->Descent() == 0) SetDescent(*graphic, entity ? nullptr : element, entity);
  if (graphic->Entity()) {
    for (SgmlDoc* loaded : LoadedDocuments())
      if (const GraphicHotspots* record = loaded ? HotspotRecord(*loaded, *graphic) : nullptr)
        graphic->AddElementHotspots(loaded, *record);
    for (WebFace* web : OpenWebs())
      if (web) AddWebHotspots(*graphic, *web);
  }
  // The graphic is listed only once it is complete, so a search made during its creation does not
  // find it.
  graphics_.push_front(graphic);
  return graphic;
}

const GraphicHotspots* GraphicCache::HotspotRecord(SgmlDoc& document, const CachedGraphic& graphic) {
  // A graphic without an entity, such as an inline one, casts to null and so has no record.
  auto* entity = dynamic_cast<ExternalEntity*>(graphic.Entity());
  return entity ? document.Hotspots().FindSame(entity) : nullptr;
}

void GraphicCache::AddDocHotspots(SgmlDoc* document) {
  if (!document) return;
  std::vector<CachedGraphic*> changed;
  for (CachedGraphic* graphic : graphics_) {
    const GraphicHotspots* record = HotspotRecord(*document, *graphic);
    if (!record) continue;
    // The document's old hotspots go first, so calling this again for the same document does not
    // double them.
    graphic->RemoveHotspotsOf(document);
    graphic->AddElementHotspots(document, *record);
    changed.push_back(graphic);
  }
  RepaintOutlines(changed);
}

bool GraphicCache::AnimateHotspotOutlines() {
  bool drawn = false;
  for (CachedGraphic* graphic : graphics_)
    for (PlacedImage* placement : graphic->Placements())
      if (placement->AnimateOutline()) drawn = true;
  return !drawn;
}

bool GraphicCache::AnimateRasters() {
  bool animating = false;
  // A step draws, and drawing never changes the cache; the list is walked as it stands.
  for (CachedGraphic* graphic : graphics_)
    if (graphic->Kind() == CachedGraphic::kRasterKind && static_cast<RasterGraphic*>(graphic)->Step())
      animating = true;
  return !animating;
}

std::vector<CachedGraphic*> GraphicCache::GraphicsOf(ExtId* entity) const {
  std::vector<CachedGraphic*> found;
  for (CachedGraphic* graphic : graphics_) {
    if (!graphic->Entity()) continue;
    // Entities are compared by sameness rather than by pointer, so two documents that each declare
    // the same external entity reach the same graphics.
    if (entity && !SameExternalEntity(dynamic_cast<ExternalEntity*>(graphic->Entity()),
                                      dynamic_cast<ExternalEntity*>(entity)))
      continue;
    found.push_back(graphic);
  }
  return found;
}

std::vector<CachedGraphic*> GraphicCache::RemoveWebHotspots(const std::vector<CachedGraphic*>& graphics,
                                                            WebFace* web, WebAnchor* anchor) {
  std::vector<CachedGraphic*> changed;
  for (CachedGraphic* graphic : graphics) {
    const int removed = graphic->RemoveHotspotsIf([web, anchor](const Hotspot& hotspot) {
      WebAnchor* own = hotspot.Anchor();
      // A null web or anchor matches all. Hotspots without an anchor, such as those made from
      // document elements, are never removed here.
      return own && (!web || own->Web() == web) && (!anchor || own == anchor);
    });
    if (removed > 0) changed.push_back(graphic);
  }
  return changed;
}

void GraphicCache::RebuildWebHotspots(ExtId* entity, WebFace* web, WebAnchor* anchor) {
  // The graphics are collected once and used for removal, addition and repainting alike, so all
  // three steps work on the same set.
  const std::vector<CachedGraphic*> graphics = GraphicsOf(entity);
  RemoveWebHotspots(graphics, web, anchor);
  // With a web, only that web is searched for anchors; with neither web nor anchor, every open one
  // is. When an anchor is given, the loop below never reaches this list.
  const std::vector<WebFace*> webs = anchor || web ? std::vector<WebFace*>{web} : OpenWebs();
  for (CachedGraphic* graphic : graphics) {
    if (anchor) {
      // A given anchor is added to each graphic found without asking its web, so the caller must
      // pass the entity the anchor belongs to.
      graphic->AddHotspot(std::make_unique<WebHotspot>(anchor));
      continue;
    }
    for (WebFace* each : webs)
      if (each) AddWebHotspots(*graphic, *each);
  }
  // All the graphics are passed on, not just those that lost a hotspot, because one that only
  // gained some needs repainting too.
  RepaintOutlines(graphics);
}

void GraphicCache::AddWebHotspots(CachedGraphic& graphic, WebFace& web) {
  for (WebAnchor* found : web.CollectGraphicAnchors(graphic.Entity()))
    graphic.AddHotspot(std::make_unique<WebHotspot>(found));
}

void GraphicCache::DropWebHotspots(ExtId* entity, WebFace* web, WebAnchor* anchor) {
  // A view's highlight is a copy of a hotspot: it names the anchor as well.
  if (GraphicHost* host = CurrentGraphicHost()) host->DropWebHighlights(web, anchor);
  // Removal finishes before the repaint, and only graphics that really lost a hotspot cause one.
  RepaintOutlines(RemoveWebHotspots(GraphicsOf(entity), web, anchor));
}

void GraphicCache::RefreshLocHotspots(ExtId* entity, WebAnchor* anchor) {
  if (!anchor) return;
  std::vector<CachedGraphic*> changed;
  for (CachedGraphic* graphic : GraphicsOf(entity)) {
    bool refreshed = false;
    for (const std::unique_ptr<Hotspot>& hotspot : graphic->Hotspots()) {
      if (hotspot->Anchor() != anchor) continue;
      hotspot->Refresh();
      refreshed = true;
    }
    for (PlacedImage* placement : graphic->Placements()) {
      // A placement's flashing hotspot is refreshed separately from the graphic's list; otherwise
      // its outline could stay at the old geometry.
      Hotspot* flashing = placement->Flashing();
      if (!flashing || flashing->Anchor() != anchor) continue;
      flashing->Refresh();
      refreshed = true;
    }
    if (refreshed) changed.push_back(graphic);
  }
  RepaintOutlines(changed);
}

void GraphicCache::RepaintOutlines(const std::vector<CachedGraphic*>& changed) {
  // Each device is noted once, so a view showing three changed pictures is invalidated a single
  // time. Placements that do not show outlines add no device.
  std::vector<OutputDevice*> devices;
  for (CachedGraphic* graphic : changed) {
    for (PlacedImage* placement : graphic->Placements()) {
      OutputDevice* device = &placement->Device();
      if ((placement->Flags() & PlacedImage::kOutlinesShown) &&
          std::find(devices.begin(), devices.end(), device) == devices.end())
        devices.push_back(device);
    }
  }
  for (OutputDevice* device : devices)
    if (auto* surface = dynamic_cast<ViewSurface*>(device)) surface->Invalidate();
}

void GraphicCache::EvictUnused() {
  // Out of the list before any goes, as in PurgeUnused: the handler's host may ask for the same
  // picture again (a new graphic) or make others, evicting in turn.
  std::vector<CachedGraphic*> evicted;
  size_t count = graphics_.size();
  // The walk goes from the least recently used end. Graphics in use are skipped but still count:
  // with nine cached, at most three unused ones go, and if all nine are in use none does.
  for (auto at = graphics_.end(); count > kKeptGraphics && at != graphics_.begin();) {
    --at;
    if ((*at)->UseCount() != 0) continue;
    evicted.push_back(*at);
    // Erasing returns the element behind the removed one, so the decrement at the top of the loop
    // lands on the next older candidate's neighbour towards the front.
    at = graphics_.erase(at);
    --count;
  }
  for (CachedGraphic* graphic : evicted) delete graphic;
}

void GraphicCache::SetDescent(CachedGraphic& graphic, ElemNode* element, ExtId* entity) {
  // An element's attributes are read when there is an element, otherwise the entity's data
  // attributes; the rules below are the same for both.
  auto value = [&](const char* name) -> const char* {
    return element ? element->GetAttr(name) : EntityDataAttr(entity, name);
  };
  const int32_t height = graphic.NaturalHeight();
  if (const char* descent = value("DESCENT")) {
    const long number = std::strtol(descent, nullptr, 10);
    // The descent is held within the picture: at a height of 40, "55" gives 40, "-3" gives 0, and
    // text without a leading number gives 0.
    graphic.SetDescent(static_cast<int32_t>(std::clamp<long>(number, 0, height)));
    // DESCENT settles the matter even when it comes to 0; VALIGN is read only when DESCENT is
    // absent.
    return;
  }
  const char* align = value("VALIGN");
  if (!align) return;
  // At a height of 41, TOP gives a descent of 41 and CENTER gives 20. Other values leave the
  // descent as it was.
  if (StrCmpI(align, "TOP") == 0)
    graphic.SetDescent(height);
  else if (StrCmpI(align, "CENTER") == 0)
    graphic.SetDescent(height / 2);
}

CachedGraphic* GraphicCache::AcquireInDoc(NotationTable& notations, SgmlDoc* document,
                                          ExtId* entity, bool create) {
  // An entity that is not external has no notation to look up, so it ends in the same null answer
  // as an unknown format.
  auto* external = dynamic_cast<ExternalEntity*>(entity);
  const FormatKey* format = external ? notations.FindEntityFormat(external) : nullptr;
  if (!format) return nullptr;
  ExtId* mask = nullptr;
  // The mask's name is resolved in the document, so without one no mask is looked for. A name that
  // finds no entity leaves the mask null, and the picture is still requested.
  if (const char* maskName = document ? external->GetDataAttr("MASK") : nullptr) {
    if (Entity* named = document->FindEntity(maskName)) mask = named->GetExtId();
  }
  return Acquire(document, nullptr, entity, format, mask, create);
}

CachedGraphic* GraphicCache::AcquireEntity(NotationTable& notations, ExtId* entity, ExtId* mask) {
  auto* external = dynamic_cast<ExternalEntity*>(entity);
  const FormatKey* format = external ? notations.FindEntityFormat(external) : nullptr;
  if (!format) return nullptr;
  // No document is passed, so a graphic created here is not tied to one and is not dropped along
  // with it.
  return Acquire(nullptr, nullptr, entity, format, mask, true);
}

void GraphicCache::PurgeUnused() {
  // Out of the list before any goes: a going graphic tells its notation handler, whose host may
  // look the same picture up again (and gets a new one) or add others to the list.
  std::vector<CachedGraphic*> unused;
  // The iterator advances either by the erase result or by the increment, never both, so no
  // neighbour of a removed graphic is skipped.
  for (auto at = graphics_.begin(); at != graphics_.end();) {
    if ((*at)->UseCount() == 0) {
      unused.push_back(*at);
      at = graphics_.erase(at);
    } else {
      ++at;
    }
  }
  for (CachedGraphic* graphic : unused) delete graphic;
}

void GraphicCache::DropDocument(SgmlDoc* document) {
  std::vector<CachedGraphic*> changed;
  // Every graphic is visited, not just those requested through this document, since a shared
  // entity graphic can carry hotspots from several documents.
  for (CachedGraphic* graphic : graphics_)
    if (graphic->RemoveHotspotsOf(document) > 0) changed.push_back(graphic);
  // Repainting must come before the removal below: the list of changed graphics holds plain
  // pointers, and some of those graphics may be deleted there.
  RepaintOutlines(changed);
  // Inline graphics, and entity graphics requested through the document: none may keep it. An
  // entity graphic still shown stays cached without it: out of the cache, the hotspots it holds
  // of other documents and of webs would no longer follow them when they go. Every one leaves
  // the list before any goes (a going one tells its notation handler).
  std::vector<CachedGraphic*> going;
  for (auto at = graphics_.begin(); at != graphics_.end();) {
    CachedGraphic* graphic = *at;
    // Three cases follow: a graphic of another document stays, an entity graphic in use stays but
    // forgets this document, and the rest leave the list.
    if (graphic->Document() != document) {
      ++at;
    } else if (graphic->Entity() && graphic->UseCount() > 0) {
      graphic->ForgetDocument();
      ++at;
    } else {
      going.push_back(graphic);
      at = graphics_.erase(at);
    }
  }
  for (CachedGraphic* graphic : going) DeleteOrOrphan(graphic);
}

void GraphicCache::Remove(CachedGraphic* graphic) {
  auto at = std::find(graphics_.begin(), graphics_.end(), graphic);
  // A graphic that is not listed is left alone, so removing one that has already been orphaned has
  // no effect.
  if (at == graphics_.end()) return;
  graphics_.erase(at);
  DeleteOrOrphan(graphic);
}

// The address must come from a CachedGraphic pointer, as a pointer to another base of the same
// object could compare unequal.
CachedGraphic* GraphicCache::FindByAddress(const void* address) const {
  for (CachedGraphic* graphic : graphics_)
    if (static_cast<const void*>(graphic) == address) return graphic;
  return nullptr;
}

// Only the two formats that are themselves text are read from element content. The set must stay
// in step with CanBeInline.
CachedGraphic* StdGraphicCache::CreateForElement(SgmlDoc* document, ElemNode* element,
                                                 const char* format) {
  GraphicFactory& graphics = host_.Graphics();
  if (IsFormat(format, "XPM")) return AsCached(graphics.XpmGraphicFromElement(document, element));
  if (IsFormat(format, "XBM")) return AsCached(graphics.XbmGraphicFromElement(document, element));
  return nullptr;
}

CachedGraphic* StdGraphicCache::CreateForEntity(ExtId* entity, const char* format, ExtId* mask) {
  GraphicFactory& graphics = host_.Graphics();
  // Declared before the first reader runs and destroyed after the return value is computed, so the
  // wait cursor covers the whole load and goes away on failure as well.
  WaitCursorScope wait;
  if (IsFormat(format, "WMF")) return AsCached(graphics.LoadWmfGraphic(nullptr, entity));
  // Both formats share one reader, which is given the format text to tell them apart.
  if (IsFormat(format, "BMP") || IsFormat(format, "RGR"))
    return AsCached(graphics.LoadRasterGraphic(nullptr, mask, entity, format));
  if (IsFormat(format, "CGM")) return AsCached(graphics.LoadCgmGraphic(nullptr, entity));
  if (IsFormat(format, "XPM")) return AsCached(graphics.LoadXpmGraphic(nullptr, mask, entity));
  if (IsFormat(format, "XBM")) return AsCached(graphics.LoadXbmGraphic(nullptr, mask, entity));
  return nullptr;
}

// The host is asked at each call and no copy is kept, so a new graphic collects from what the host
// reports at that moment.
std::vector<SgmlDoc*> StdGraphicCache::LoadedDocuments() { return host_.LoadedDocuments(); }

std::vector<WebFace*> StdGraphicCache::OpenWebs() { return host_.OpenWebs(); }

// A null format is answered with false, since IsFormat tests the pointer before comparing.
bool StdGraphicCache::CanBeInline(const char* format) {
  return IsFormat(format, "XPM") || IsFormat(format, "XBM");
}

}  // namespace vm
