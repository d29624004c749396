// The engine context as the location and link code sees it: its document loader and its ways of
// showing ranges and graphics.
#pragma once

#include "web/WebHost.h"

namespace vm {

class EngineContext;

class ContextWebHost final : public WebHost {
 public:
  explicit ContextWebHost(EngineContext& context) : context_(context) {}

  CountedRef<SgmlDoc> LoadDocument(ExtId* entity) override;
  void ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* target, int32_t position,
                 int32_t length, int flags) override;
  // Where a formatted display shows the graphic inline (of the source document, else of any
  // loaded one), the region highlighted; else in the view, else in a graphic view.
  int ShowGraphicLocation(LayoutView* view, SgmlDoc* sourceDoc, ElemNode* sourceElem,
                          ExtId* entity, const GraphicRegion& region) override;
  int ChooseLinkTarget(LayoutView* view, SgmlDoc* document, ElemNode* element,
                       ChoiceList* choices) override;
  std::string InterfaceText(int index) override;
  std::optional<uint32_t> LineColor(const std::string& name) override;
  void WebEditBegun(Web* web) override;
  void WebEditEnded(Web* web) override;
  void WebGoing(Web* web) override;
  void MarksChanged() override;
  void AnchorGoing(WebAnchor* anchor) override;
  void LinksRemoved(WebAnchor* first, WebAnchor* second) override;
  int ShowNoteDialog(WebAnchor* anchor) override;
  int ShowLinkDialog(WebAnchor* anchor) override;
  int GoToAnchor(LayoutView* view, WebAnchor* source, WebAnchor* target) override;
  CountedRef<SdataCharMap> CharMapOf(SgmlDoc* document) override;

 private:
  EngineContext& context_;
};

}  // namespace vm
