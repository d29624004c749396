// The engine context as layout's host. Layout holds views as opaque pointers; the engine's
// drawing always makes a document view current, so they are document views here.
#include "context/ColorTable.h"
#include "context/EngineContext.h"
#include "gdi/Gdi.h"
#include "graphics/NotationTable.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "web/WebFactory.h"

namespace vm {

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

}  // namespace vm
