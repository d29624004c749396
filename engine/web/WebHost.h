// What the location and link code asks of the engine context above it: loading the document of
// an entity, showing a range or a graphic region, offering a choice of link targets and the
// interface texts of captions. The context answers it as
// Host(HostKind::kWeb); with none, nothing loads and nothing is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/CountedRef.h"
#include "core/ModuleHost.h"
#include "layout/GraphicRegion.h"
#include "sgml/parser/SdataCharMap.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

class ChoiceList;
class ElemNode;
class ExtId;
class LayoutView;
class Web;
class WebAnchor;

class WebHost : public ModuleHost {
 public:
  // The loaded document of the entity, else the one the loader makes; none when it fails.
  virtual CountedRef<SgmlDoc> LoadDocument(ExtId* entity) = 0;
  // Shows [position, position + length) of the target, from the origin (either may be none).
  virtual void ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* target,
                         int32_t position, int32_t length, int flags) = 0;
  // Shows the region of the graphic entity, from the source; 1 when shown.
  virtual int ShowGraphicLocation(LayoutView* view, SgmlDoc* sourceDoc, ElemNode* sourceElem,
                                  ExtId* entity, const GraphicRegion& region) = 0;
  // Offers the targets of the element's link (the host first, else the list dialog); takes the
  // list.
  virtual int ChooseLinkTarget(LayoutView* view, SgmlDoc* document, ElemNode* element,
                               ChoiceList* choices) = 0;
  // An interface text (InterfaceTextIndex), as the host may have replaced it.
  virtual std::string InterfaceText(int index) = 0;
  // The colour of a colour-table name as 0x00BBGGRR (made when missing, as the table does);
  // none for an empty name (the
  // base knows no colours).
  virtual std::optional<uint32_t> LineColor(const std::string& name) {
    (void)name;
    return std::nullopt;
  }

  // What webs tell the context as they change; the host context raises its events (web edit
  // begun 12 and ended 13, web removed 14, marks changed 15, anchor deleted 21, links changed
  // 22) and updates the open dialogs. The base does nothing.
  virtual void WebEditBegun(Web* web) { (void)web; }
  virtual void WebEditEnded(Web* web) { (void)web; }
  virtual void WebGoing(Web* web) { (void)web; }
  virtual void MarksChanged() {}
  virtual void AnchorGoing(WebAnchor* anchor) { (void)anchor; }
  virtual void LinksRemoved(WebAnchor* first, WebAnchor* second) { (void)first, (void)second; }
  // Following an anchor: its note dialog, its link dialog, or going to the other end of its one
  // link, in the view when one is given. 0 when nothing opened (the base).
  virtual int ShowNoteDialog(WebAnchor* anchor) { (void)anchor; return 0; }
  virtual int ShowLinkDialog(WebAnchor* anchor) { (void)anchor; return 0; }
  virtual int GoToAnchor(LayoutView* view, WebAnchor* source, WebAnchor* target) {
    (void)view, (void)source, (void)target;
    return 0;
  }
  // The SDATA character map of a document's type and entities, one use for the caller; none
  // in the base.
  virtual CountedRef<SdataCharMap> CharMapOf(SgmlDoc* document) {
    (void)document;
    return {};
  }
};

// The current context's answer, or none.
WebHost* CurrentWebHost();

}  // namespace vm
