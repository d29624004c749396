// The engine context as layout's host. Layout holds views as opaque pointers; the engine's
// drawing always makes a document view current, so they are document views here.
#include "context/ColorTable.h"
#include "context/EngineContext.h"
#include "gdi/Gdi.h"
#include "graphics/Hotspot.h"
#include "layout/OutputDevice.h"
#include "graphics/NotationTable.h"
#include "graphics/PlacedGraphic.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "web/Web.h"
#include "web/WebAnchor.h"
#include "web/WebFactory.h"

namespace vm {

namespace {

// A graphic's placement is also the renderer on its device's list; other renderers (background
// patterns, icons) are no placement.
PlacedGraphic* PlacementOf(DeviceRenderer* renderer) { return dynamic_cast<PlacedGraphic*>(renderer); }

}  // namespace

ColorEntry* EngineContext::ResolveColor(const char* name) {
  ColorTable* table = GetColorTable();
  return table && name ? table->Resolve(name) : nullptr;
}

uint32_t EngineContext::ColorValue(const ColorEntry* entry) {
  if (!entry) return 0;
  Rgb rgb = entry->Color();
  return gdi::RGB(rgb.red, rgb.green, rgb.blue);
}

int32_t EngineContext::BuiltinIconHeight(int icon) {
  return icon >= 0 && icon < kBuiltinBitmapCount ? IconHalfHeight(icon) : 0;
}

int32_t EngineContext::BuiltinIconWidth(int icon) {
  return icon >= 0 && icon < kBuiltinBitmapCount ? IconHalfWidth(icon) : 0;
}

int32_t EngineContext::BuiltinIconDescent(int icon) {
  return icon >= 0 && icon < kBuiltinBitmapCount ? iconDescent_[icon] : 0;
}

void EngineContext::DrawViewBackground(void* view, int left, int top, int right, int bottom) {
  if (view) static_cast<DocView*>(view)->DrawBackground(left, top, right, bottom);
}

SgmlDoc* EngineContext::ViewDocument(void* view) {
  return view ? static_cast<DocView*>(view)->Document() : nullptr;
}

void EngineContext::ResolveLinkEnds(void* view, SgmlDoc* document, ElemNode* element, int flag) {
  Webs().ResolveLinkEnds(static_cast<DocView*>(view), document, element, flag);
}

void EngineContext::FollowTeiPointer(void* view, SgmlDoc* document, ElemNode* element) {
  Webs().FollowTeiPointer(static_cast<DocView*>(view), document, element);
}

const FormatKey* EngineContext::InternFormat(const char* name) {
  if (!name) return nullptr;
  if (!notationTable_) notationTable_ = std::make_unique<NotationTable>();
  return notationTable_->InternFormat(name);
}

std::vector<void*> EngineContext::DocViews() {
  std::vector<void*> views;
  for (DocView* view : Views().DocViews()) views.push_back(view);
  return views;
}

DisplayNode* EngineContext::ViewDisplay(void* view) {
  return view ? static_cast<DocView*>(view)->Display() : nullptr;
}

void EngineContext::RelayoutView(void* view) {
  if (view) static_cast<DocView*>(view)->Relayout();
}

void EngineContext::ReleaseViewDisplay(void* view) {
  if (view) static_cast<DocView*>(view)->ReleaseDisplay();
}

void EngineContext::RebindViewDisplay(void* view) {
  if (view) static_cast<DocView*>(view)->RebindDisplay();
}

void EngineContext::RemoveView(void* view) {
  if (view) Views().RemoveDocView(static_cast<DocView*>(view));
}

void EngineContext::RepaintRange(void* view, int32_t from, int32_t to) {
  if (view) static_cast<DocView*>(view)->RepaintRange(from, to);
}

PlacedGraphic* EngineContext::RendererFor(void* view, Graphic* graphic, const void* key) {
  return view && graphic ? static_cast<DocView*>(view)->RendererForKey(graphic, key) : nullptr;
}

void EngineContext::ParkEmbedded(void* view, PlacedGraphic* renderer, const void* key) {
  if (!renderer) return;
  if (!view || !static_cast<DocView*>(view)->ParkEmbedded(renderer, key)) renderer->Release();
}

int32_t EngineContext::AnchorLinkCount(WebAnchor* anchor) { return anchor ? anchor->LinkCount() : 0; }
bool EngineContext::AnchorIsBookmark(WebAnchor* anchor) { return anchor && anchor->IsBookmark(); }
int32_t EngineContext::AnchorNoteLength(WebAnchor* anchor) { return anchor ? anchor->NoteLength() : 0; }

Graphic* EngineContext::AnchorWebIcon(WebAnchor* anchor, int icon) {
  Web* web = anchor ? anchor->Web() : nullptr;
  return web ? web->IconGraphic(icon) : nullptr;
}

void EngineContext::FollowAnchor(WebAnchor* anchor, void* view) {
  if (anchor) anchor->Follow(static_cast<DocView*>(view));
}

int32_t EngineContext::RendererHeight(PlacedGraphic* renderer) { return renderer ? renderer->Height() : 0; }
int32_t EngineContext::RendererDescent(PlacedGraphic* renderer) { return renderer ? renderer->Descent() : 0; }
int32_t EngineContext::RendererWidth(PlacedGraphic* renderer) { return renderer ? renderer->Width() : 0; }

void EngineContext::DrawRenderer(PlacedGraphic* renderer, int x, int y, bool highlighted) {
  if (renderer) renderer->Draw(x, y, highlighted);
}

void EngineContext::ReleaseRenderer(PlacedGraphic* renderer) {
  if (renderer) renderer->Release();
}

bool EngineContext::RendererHasDisplayRect(DeviceRenderer* renderer) {
  PlacedGraphic* placement = PlacementOf(renderer);
  return placement && placement->HasDisplayRect();
}

void EngineContext::ClearRendererDisplayRect(DeviceRenderer* renderer) {
  if (PlacedGraphic* placement = PlacementOf(renderer)) placement->ClearDisplayRect();
}

void EngineContext::HideDeviceRenderer(DeviceRenderer* renderer) {
  if (PlacedGraphic* placement = PlacementOf(renderer)) placement->Hide();
}

void EngineContext::DrawRendererAtPlace(DeviceRenderer* renderer) {
  if (PlacedGraphic* placement = PlacementOf(renderer)) placement->DrawAtPlace();
}

void EngineContext::FlashRendererHotspot(DeviceRenderer* renderer, Hotspot* hotspot) {
  if (PlacedGraphic* placement = PlacementOf(renderer)) placement->SetFlashHotspot(hotspot);
}

ExtId* EngineContext::RendererEntity(DeviceRenderer* renderer) {
  PlacedGraphic* placement = PlacementOf(renderer);
  return placement ? placement->Entity() : nullptr;
}

void EngineContext::DeleteHotspot(Hotspot* hotspot) { delete hotspot; }

}  // namespace vm
