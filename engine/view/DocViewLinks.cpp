// The document view's links and places: following a link element's "TEI-P3" pointers, and the
// engine's own way of showing a place, which a view on a host window asks the host about first.
#include "view/DocView.h"

#include <strings.h>

#include "core/CoreContext.h"
#include "core/CountedRef.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/SgmlHost.h"
#include "view/ViewPlaces.h"

namespace vm {

namespace {

constexpr int kMsgUnknownLinkForm = 23;
constexpr char kTeiForm[] = "TEI-P3";

// The document an entity of the document names, loaded (a use for the caller), or none.
CountedRef<SgmlDoc> LoadEntityDocument(SgmlDoc& document, const char* name) {
  Entity* entity = document.FindEntity(name);
  ExtId* id = entity ? entity->GetExtId() : nullptr;
  SgmlHost* host = CurrentSgmlHost();
  if (!id || !host) return {};
  return host->LoadDocument(id);
}

}  // namespace

void DocView::ShowPosition(SgmlDoc* document, ElemNode* element, SgmlDoc* target, int32_t position,
                           int32_t length, int flags) {
  if (ViewPlaces* places = CurrentViewPlaces())
    places->ShowRange(document, element, target, position, length, flags);
}

void DocView::OpenReference(SgmlDoc* document, ElemNode* element, SgmlDoc* target, int32_t position,
                            int32_t length) {
  ShowPosition(document, element, target, position, length, 0);
}

void DocView::ShowDocPosition(SgmlDoc* document, int32_t position, int32_t length) {
  ShowPosition(nullptr, nullptr, document, position, length, 0);
}

int DocView::ActivateLinkElement(ElemNode* element, const LinkRule* rule) {
  return FollowLinkElement(element, rule);
}

int DocView::FollowLinkElement(ElemNode* element, const LinkRule* rule) {
  const char* form = rule ? rule->TypeText() : nullptr;
  if (!form || strcasecmp(form, kTeiForm) != 0) {
    ShowEngineMessage(kMsgUnknownLinkForm, reinterpret_cast<intptr_t>(form ? form : ""));
    return 0;
  }
  SgmlDoc* document = Document();
  if (!element || !document) return 1;
  const char* docName = element->GetAttr("DOC");
  const char* from = element->GetAttr("FROM");
  const char* to = element->GetAttr("TO");
  CountedRef<SgmlDoc> target =
      docName ? LoadEntityDocument(*document, docName) : CountedRef<SgmlDoc>::Share(document);
  if (!target) return 1;
  // Held across the showing, which may close this view.
  HeldDocView hold(this);
  PointerRange range;
  ViewPlaces* places = CurrentViewPlaces();
  if (from && places) {
    ElemNode* here = target.Get() == document ? element : nullptr;
    PointerRange first;
    if (places->EvalPointer(target.Get(), here, from, nullptr, &first)) {
      range = first;
      PointerRange second;
      if (to && places->EvalPointer(target.Get(), here, to, &first, &second)) range.end = second.end;
    }
  }
  // A TO that ends before FROM gives the place of FROM, not a negative length.
  const int32_t length = range.end > range.start ? range.end - range.start : 0;
  OpenReference(document, element, target.Get(), range.start, length);
  return 1;
}

}  // namespace vm
