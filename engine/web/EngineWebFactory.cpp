// The engine's factory of webs.
#include "web/EngineWebFactory.h"

#include <memory>

#include "web/LinkTargets.h"
#include "web/TeiLink.h"
#include "web/WebImpl.h"
#include "web/WebReader.h"

namespace vm {

// Hands web and link requests on to the web list and the link-following functions, and builds a
// web from its document before the list gets it. The calls that attach, find, add and delete work
// on the same WebList member.
void EngineWebFactory::AttachDocument(SgmlDoc* document) { webs_.AttachDocument(document); }

Web* EngineWebFactory::FindWeb(ExtId* entity) { return webs_.FindWeb(entity); }

Web* EngineWebFactory::AddWebFromDocument(SgmlDoc* document, ExtId* entity) {
  if (!document) return nullptr;
  auto web = std::make_unique<WebImpl>(entity);
  // The web is filled before the list takes ownership, so the list is not handed an unread one.
  ReadWeb(*web, *document);
  return webs_.AddWeb(std::move(web));
}

void EngineWebFactory::DeleteWeb(Web* web) {
  // Null, or a web that is not a WebImpl, gives null here and is left alone.
  auto* own = dynamic_cast<WebImpl*>(web);
  // The host's opens keep the web when the last document naming it goes.
  if (!own || own->HostOpens() > 0) return;
  webs_.DeleteWeb(own);
}

void EngineWebFactory::ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element,
                                       int flag) {
  vm::ResolveLinkEnds(view, document, element, flag != 0);
}

void EngineWebFactory::FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) {
  vm::FollowTeiPointer(view, document, element);
}

std::unique_ptr<WebFactory> NewWebFactory() { return std::make_unique<EngineWebFactory>(); }

}  // namespace vm
