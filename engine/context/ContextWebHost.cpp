// The engine context as the location and link code sees it.
#include "context/ContextWebHost.h"

#include "context/EngineContext.h"
#include "sgml/parser/DocLoader.h"
#include "view/ChoiceList.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "web/GraphicInDocs.h"

namespace vm {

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
  if (view) return view->ShowGraphic(entity, &region);
  return context_.ShowGraphicRegion(sourceDoc, entity, &region);
}

int ContextWebHost::ChooseLinkTarget(LayoutView* view, SgmlDoc* document, ElemNode* element,
                                     ChoiceList* choices) {
  return context_.ChooseLinkTarget(0, dynamic_cast<DocView*>(view), document, element, choices);
}

std::string ContextWebHost::InterfaceText(int index) {
  char buffer[128] = {};
  const char* text = context_.GetItemText(index, buffer);
  return text ? text : "";
}

}  // namespace vm
