// Reloading cached graphics.
#include "context/GraphicReload.h"

#include <algorithm>
#include <vector>

#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "context/StyleSheetCache.h"
#include "core/Reentry.h"
#include "graphics/CachedGraphic.h"
#include "graphics/GraphicCache.h"
#include "graphics/PlacedImage.h"
#include "layout/DisplayNode.h"
#include "layout/GraphicReplaced.h"
#include "style/StyleSheet.h"
#include "view/DocView.h"
#include "view/GraphicView.h"
#include "view/ViewFactory.h"
#include "view/ViewWnd.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"
#include "web/WebList.h"

namespace vm {

namespace {

// Each device that shows the graphic, once.
std::vector<OutputDevice*> DevicesShowing(CachedGraphic& graphic) {
  std::vector<OutputDevice*> devices;
  for (PlacedImage* placement : graphic.Placements()) {
    OutputDevice* device = &placement->Device();
    if (std::find(devices.begin(), devices.end(), device) == devices.end()) devices.push_back(device);
  }
  return devices;
}

// Whether the device still shows the graphic: a host hearing of an earlier device may have
// destroyed this one, and its placements went with it.
bool StillShows(CachedGraphic& graphic, OutputDevice* device) {
  for (PlacedImage* placement : graphic.Placements())
    if (&placement->Device() == device) return true;
  return false;
}

void ShowIn(EngineContext& context, OutputDevice* device, CachedGraphic* old, CachedGraphic* fresh,
            ExtId* entity) {
  auto* window = dynamic_cast<ViewWnd*>(device);
  // A window destroyed from inside a host call waits for its teardown: it shows nothing more.
  if (!window || IsClosing(window)) return;
  if (window->ClientKind() == static_cast<int>(ViewKind::kDocument)) {
    if (auto* view = dynamic_cast<DocView*>(window->Client())) {
      if (DisplayNode* display = view->Display()) NotifyGraphicReplaced(*display, old, fresh);
      view->Relayout();
    }
    return;
  }
  if (window->ClientKind() != static_cast<int>(ViewKind::kGraphic)) return;
  // The device's own view: several windows may show the same entity.
  auto* view = dynamic_cast<GraphicView*>(window->Client());
  if (!view) return;
  // Without a new picture (the file is gone or cut short) the view shows none rather than the
  // old one, and the host hears of the change all the same.
  PlacedGraphic* placement = fresh ? fresh->PlaceOnDevice(window) : nullptr;
  view->SetGraphic(placement, entity);
  if (const VmWord shown = view->Window()) context.RaiseEvent(shown, VM_EV_GRAPHIC_VIEW_CHANGED, 0, 0);
  // The host heard of it and may have closed the view or destroyed its window.
  if (IsClosing(view) || IsClosing(window)) return;
  view->Invalidate();
}

void ReloadNow(EngineContext& context, CachedGraphic* graphic) {
  GraphicCache* cache = context.GetGraphicCache();
  if (!cache) return;
  if (graphic->UseCount() == 0) {
    cache->Remove(graphic);
    return;
  }
  // The source outlives the old graphic: the entities are held here.
  SgmlDoc* document = graphic->Document();
  ElemNode* element = graphic->Element();
  const CountedRef<ExtId> entity = CountedRef<ExtId>::Share(graphic->Entity());
  const CountedRef<ExtId> mask = CountedRef<ExtId>::Share(graphic->Mask());
  const FormatKey* format = graphic->Format();
  const std::vector<OutputDevice*> devices = DevicesShowing(*graphic);
  // One use kept until the end, so the old graphic stays while its users move.
  graphic->AddUse();
  cache->Remove(graphic);
  CachedGraphic* fresh = cache->Acquire(document, element, entity.Get(), format, mask.Get(), true);
  if (StyleSheetCache* sheets = context.GetStyleSheetCache()) {
    for (EntityResource* item = sheets->FirstResource(); item; item = item->NextResource())
      if (auto* sheet = dynamic_cast<StyleSheet*>(item)) sheet->ReplaceIconGraphic(graphic, fresh);
  }
  if (WebList* webs = context.Webs().OpenWebs())
    for (const std::unique_ptr<WebImpl>& web : webs->Webs()) web->ReplaceIconGraphic(graphic, fresh);
  for (OutputDevice* device : devices)
    if (StillShows(*graphic, device)) ShowIn(context, device, graphic, fresh, entity.Get());
  if (fresh) fresh->ReleaseUse();
  graphic->ReleaseUse();
}

}  // namespace

void ReloadGraphic(EngineContext& context, CachedGraphic* graphic) {
  if (!context.GetGraphicCache() || !graphic) return;
  // The old graphic's placements go: from inside a host call a frame beneath may be painting
  // one (a notation handler's paint, a graphic view's), so the reload waits for the outermost
  // frame, the graphic held until then.
  if (TeardownsWait()) {
    graphic->AddUse();
    RunWhenSafe([&context, graphic] {
      // Another reload meanwhile took it out of the cache: its users moved already.
      GraphicCache* cache = context.GetGraphicCache();
      if (cache && cache->FindByAddress(graphic)) ReloadNow(context, graphic);
      graphic->ReleaseUse();
    });
    return;
  }
  ReloadNow(context, graphic);
}

int ReloadDocObject(EngineContext& context, const void* address) {
  GraphicCache* cache = context.GetGraphicCache();
  CachedGraphic* graphic = cache ? cache->FindByAddress(address) : nullptr;
  if (!graphic) return 0;
  ReloadGraphic(context, graphic);
  return 1;
}

int ReloadEntityDocs(EngineContext& context, ExtId* entity) {
  GraphicCache* cache = context.GetGraphicCache();
  if (!cache || !entity) return 0;
  // Collected first, one use each: reloading changes the cache being walked.
  std::vector<CachedGraphic*> collected;
  for (CachedGraphic* graphic : cache->Graphics()) {
    if (graphic->Entity() && graphic->Entity()->Equals(*entity)) {
      graphic->AddUse();
      collected.push_back(graphic);
    }
  }
  for (CachedGraphic* graphic : collected) {
    ReloadGraphic(context, graphic);
    graphic->ReleaseUse();
  }
  return collected.empty() ? 0 : 1;
}

}  // namespace vm
