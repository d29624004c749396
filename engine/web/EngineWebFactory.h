// The engine's factory of webs: the open webs (the web list) and following the links of
// documents (ID references and location elements).
#pragma once

#include "web/WebFactory.h"
#include "web/WebList.h"

namespace vm {

class EngineWebFactory final : public WebFactory {
 public:
  void AttachDocument(SgmlDoc* document) override;
  Web* FindWeb(ExtId* entity) override;
  Web* AddWebFromDocument(SgmlDoc* document, ExtId* entity) override;
  void DeleteWeb(Web* web) override;
  void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) override;
  void FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) override;
  WebList* OpenWebs() override { return &webs_; }

 private:
  WebList webs_;
};

}  // namespace vm
