// An element's extended pointers followed to the place they give.
#include "web/TeiLink.h"

#include <algorithm>

#include "core/CountedRef.h"
#include "layout/LayoutView.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "web/TeiPointer.h"
#include "web/TreeCursor.h"
#include "web/WebHost.h"

namespace vm {

// Resolves an element's DOC, FROM and TO attributes to one position and length, and hands these to
// the view, or to the web host when there is no view. The target document is settled first,
// because both pointers are evaluated on cursors made on it. TO comes after FROM has succeeded,
// since it receives FROM's cursor as its ditto place.
bool FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) {
  WebHost* host = CurrentWebHost();
  if (!document || !element || (!view && !host)) return false;
  CountedRef<SgmlDoc> target = CountedRef<SgmlDoc>::Share(document);
  if (const char* name = element->GetAttr("DOC")) {
    Entity* entity = document->FindEntity(name);
    ExtId* id = entity ? entity->GetExtId() : nullptr;
    target = id && host ? host->LoadDocument(id) : CountedRef<SgmlDoc>();
  }
  if (!target || !target->Root()) return false;
  int64_t start = 0, end = 0;
  if (const char* from = element->GetAttr("FROM")) {
    // In another document the element is no place at all, so a "here" term in either pointer then
    // fails.
    ElemNode* here = target.Get() == document ? element : nullptr;
    TreeCursor first(target.Get(), nullptr);
    if (!EvalTeiPointer(first, from, here, nullptr)) return false;
    first.GetRange(start, end);
    if (const char* to = element->GetAttr("TO")) {
      TreeCursor second(target.Get(), nullptr);
      int64_t toStart = 0, toEnd = 0;
      // A TO that does not evaluate is dropped and the range of FROM stands. With FROM at 100 to
      // 120 and TO at 300 to 340, the length becomes 240.
      if (EvalTeiPointer(second, to, here, &first)) {
        second.GetRange(toStart, toEnd);
        // A TO that ends before FROM gives the place of FROM, not a negative length.
        end = std::max(end, toEnd);
      }
    }
  }
  const auto position = static_cast<int32_t>(start);
  const auto length = static_cast<int32_t>(end - start);
  if (view) {
    view->OpenReference(document, element, target.Get(), position, length);
  } else {
    host->ShowRange(document, element, target.Get(), position, length, 0);
  }
  return true;
}

}  // namespace vm
