// Showing a graphic entity in a document's view: the first reference a formatted display shows.
#include "web/GraphicInDocs.h"

#include <memory>
#include <vector>

#include "graphics/GraphicHost.h"
#include "layout/DisplayFactory.h"
#include "layout/DisplayNode.h"
#include "layout/EntityRefBox.h"
#include "layout/Hotspot.h"
#include "layout/LayoutHost.h"
#include "layout/LayoutView.h"
#include "layout/PictureHost.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "view/DocView.h"

namespace vm {
namespace {

// Finds the first place where a formatted display shows a given graphic entity and brings it into
// view. ShowGraphicInline walks the entity reference marks of one document or of the loaded ones,
// and for a mark that refers to the entity BoxShowing looks for a display with a box for it. The
// first hit is shown, has its region highlighted when one was given, and ends the search. The
// graphic, layout and picture hosts must all be present, or nothing is searched.
bool SameEntity(ExtId* a, ExtId* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  auto* x = dynamic_cast<ExternalEntity*>(a);
  auto* y = dynamic_cast<ExternalEntity*>(b);
  return x && y && ExternalEntity::SameAs(*x, *y);
}

bool Refers(Entity* entity, ExtId* to) {
  return entity && SameEntity(entity->GetExtId(), to);
}

// The box of a formatted display of the document that shows the reference, and its node.
LayoutBox* BoxShowing(DisplayFactory& displays, SgmlDoc* document, const TextMark& mark,
                      ExtId* entity, DisplayNode** node) {
  for (DisplayNode* display : displays.Displays()) {
    const DisplayKind kind = display->Kind();
    if (display->Document() != document ||
        (kind != DisplayKind::kNode && kind != DisplayKind::kDocument))
      continue;
    // Narrows the display to the node that covers the mark's range; only the boxes chained from
    // that node are looked at.
    DisplayNode* covering = display->FindCovering(static_cast<int32_t>(mark.Position()),
                                                  static_cast<int32_t>(mark.End()));
    if (!covering) continue;
    for (LayoutBox* box = covering->FirstBox(); box; box = box->Next()) {
      auto* reference = dynamic_cast<EntityRefBox*>(box);
      // The match is by entity, not by position, so the node's first box for the entity is the
      // answer.
      if (reference && Refers(reference->GetEntity(), entity)) {
        *node = covering;
        return box;
      }
    }
  }
  return nullptr;
}

}  // namespace

int ShowGraphicInline(LayoutView* view, SgmlDoc* document, ExtId* entity,
                      const GraphicRegion* region) {
  GraphicHost* graphics = CurrentGraphicHost();
  LayoutHost* layout = CurrentLayoutHost();
  PictureHost* pictures = CurrentPictureHost();
  DisplayFactory* displays = layout ? layout->Displays() : nullptr;
  if (!entity || !graphics || !displays || !pictures) return 0;
  const std::vector<SgmlDoc*> documents =
      document ? std::vector<SgmlDoc*>{document} : graphics->LoadedDocuments();
  for (SgmlDoc* searched : documents) {
    for (TextMark* mark = searched->Marks().First(); mark; mark = mark->NextMark()) {
      // The kind is tested first, because the cast to NotationMark relies on it.
      if (mark->Kind() != TextMark::kEntityRef ||
          !Refers(static_cast<NotationMark*>(mark)->GetEntity(), entity))
        continue;
      DisplayNode* node = nullptr;
      LayoutBox* box = BoxShowing(*displays, searched, *mark, entity, &node);
      // A reference that no display shows does not end the search; the next mark is tried.
      if (!box) continue;
      // The position of the box, not of the mark, is used for opening the display and for
      // scrolling to the region.
      const int32_t at = box->Position();
      if (view) {
        view->OpenDisplay(nullptr, nullptr, node, at, 0);
      } else {
        pictures->ShowFormatted(nullptr, nullptr, node, at, 0);
      }
      if (region) {
        // The views are asked for after the display was opened, since before that it may have had
        // none. Only the first one gets the highlight.
        const std::vector<LayoutView*> showing = node->ViewsShowing();
        if (!showing.empty()) {
          showing.front()->HiliteRegion(entity, std::make_unique<Hotspot>(*region));
          if (auto* docView = dynamic_cast<DocView*>(showing.front()))
            docView->BringRegionIntoWindow(at, *region);
        }
      }
      return 1;
    }
  }
  return 0;
}

int ShowGraphicInDocs(ExtId* entity) { return ShowGraphicInline(nullptr, nullptr, entity, nullptr); }

}  // namespace vm
