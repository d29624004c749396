// The engine's factory of webs.
#include "web/EngineWebFactory.h"

#include <cassert>

#include "web/LinkTargets.h"
#include "web/TeiLink.h"

namespace vm {

void EngineWebFactory::AttachDocument(SgmlDoc*) {}

Web* EngineWebFactory::FindWeb(ExtId*) { return nullptr; }

Web* EngineWebFactory::AddWebFromDocument(SgmlDoc*, ExtId*) {
  assert(!"no webs are built: a web was asked for");
  return nullptr;
}

void EngineWebFactory::DeleteWeb(Web*) {}

void EngineWebFactory::ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element,
                                       int flag) {
  vm::ResolveLinkEnds(view, document, element, flag != 0);
}

void EngineWebFactory::FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) {
  vm::FollowTeiPointer(view, document, element);
}

std::unique_ptr<WebFactory> NewWebFactory() { return std::make_unique<EngineWebFactory>(); }

}  // namespace vm
