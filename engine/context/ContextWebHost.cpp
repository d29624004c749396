// The engine context as the location and link code sees it.
#include "context/ContextWebHost.h"

#include "context/ColorTable.h"
#include "context/EngineContext.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/SdataMap.h"
#include "view/ChoiceList.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "web/GraphicInDocs.h"

namespace vm {

// Serves the location and link code from the engine context: it loads documents, shows ranges and
// graphics, opens dialogs and looks up texts, colors and character maps. Requests that come with a
// LayoutView are cast to DocView where the context needs one. The edit and removal notices let the
// context refresh or close dialogs that refer to webs and anchors. Its only state is the context
// reference, so the context must outlive it.
CountedRef<SgmlDoc> ContextWebHost::LoadDocument(ExtId* entity) {
  DocLoader* loader = context_.GetDocLoader();
  if (!loader || !entity) return {};
  return loader->FindOrLoad(entity);
}

void ContextWebHost::ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* target,
                               int32_t position, int32_t length, int flags) {
  if (target) context_.ShowRange(originDoc, originElem, target, position, length, flags);
}

int ContextWebHost::ShowGraphicLocation(LayoutView* view, SgmlDoc* sourceDoc, ElemNode*,
                                        ExtId* entity, const GraphicRegion& region) {
  if (!entity) return 0;
  // A graphic not yet in a view of its own is shown where a document shows it, unless a zoom
  // asks for a view of its own.
  if (region.zoom == 0 && !context_.Views().FindGraphicViewOfEntity(entity) &&
      ShowGraphicInline(view, sourceDoc, entity, &region))
    return 1;
  // A given view shows the graphic itself; the context is asked only when there is none.
  if (view) return view->ShowGraphic(entity, &region);
  return context_.ShowGraphicRegion(sourceDoc, entity, &region);
}

int ContextWebHost::ChooseLinkTarget(LayoutView* view, SgmlDoc* document, ElemNode* element,
                                     ChoiceList* choices) {
  // The cast gives null when the view is no DocView, so the context has to accept a missing view.
  return context_.ChooseLinkTarget(0, dynamic_cast<DocView*>(view), document, element, choices);
}

std::string ContextWebHost::InterfaceText(int index) {
  char buffer[128] = {};
  const char* text = context_.GetItemText(index, buffer);
  return text ? text : "";
}

std::optional<uint32_t> ContextWebHost::LineColor(const std::string& name) {
  ColorTable* table = context_.GetColorTable();
  // An empty name or a missing table ends as nullopt rather than 0, since 0 is also the value of
  // black.
  const ColorEntry* entry = table && !name.empty() ? table->Resolve(name.c_str()) : nullptr;
  if (!entry) return std::nullopt;
  const Rgb rgb = entry->Color();
  // Red takes the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x563412.
  return static_cast<uint32_t>(rgb.red) | static_cast<uint32_t>(rgb.green) << 8 |
         static_cast<uint32_t>(rgb.blue) << 16;
}

void ContextWebHost::WebEditBegun(Web* web) { context_.OnWebEditBegin(web); }

void ContextWebHost::WebEditEnded(Web* web) { context_.RefreshDlgsOfWeb(web); }

void ContextWebHost::WebGoing(Web* web) { context_.CloseDlgsOfWeb(web); }

// The event carries no object or arguments: it tells that marks changed, not which ones.
void ContextWebHost::MarksChanged() { context_.RaiseEvent(0, VM_EV_MARKS_CHANGED, 0, 0); }

void ContextWebHost::AnchorGoing(WebAnchor* anchor) { context_.CloseDlgsOfAnchor(anchor); }

void ContextWebHost::LinksRemoved(WebAnchor* first, WebAnchor* second) {
  context_.CloseDlgsOfAnchors(first, second);
}

int ContextWebHost::ShowNoteDialog(WebAnchor* anchor) {
  return context_.ShowNoteDlgForAnchor(0, anchor, nullptr);
}

int ContextWebHost::ShowLinkDialog(WebAnchor* anchor) {
  return context_.ShowLinkDlgForAnchor(0, anchor);
}

int ContextWebHost::GoToAnchor(LayoutView* view, WebAnchor* source, WebAnchor* target) {
  return context_.GotoAnchor(dynamic_cast<DocView*>(view), source, target);
}

CountedRef<SdataCharMap> ContextWebHost::CharMapOf(SgmlDoc* document) {
  NullSdataMap* map = context_.ActiveSdataMap();
  // Without an active map or a document the reference is empty, so callers must test it before
  // use.
  if (!map || !document) return {};
  // The map is chosen by the document's DTD identifier together with its general entities, not by
  // the document alone.
  return map->GetCharMap(document->DtdId(), document->GeneralEntities());
}

}  // namespace vm
