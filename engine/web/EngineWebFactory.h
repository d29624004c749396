// The engine's factory of webs: follows the links of documents (ID references and location
// elements). It holds no webs yet: asking it to make one fails an assertion in debug builds (in
// release builds there is none), so an engine that would silently open no web is loud in tests.
#pragma once

#include "web/WebFactory.h"

namespace vm {

class EngineWebFactory final : public WebFactory {
 public:
  void AttachDocument(SgmlDoc* document) override;
  Web* FindWeb(ExtId* entity) override;
  Web* AddWebFromDocument(SgmlDoc* document, ExtId* entity) override;
  void DeleteWeb(Web* web) override;
  void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) override;
  void FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) override;
};

}  // namespace vm
