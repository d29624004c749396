// A recording fake of the webs' factory over the world's webs.
#pragma once

#include "web/WebFactory.h"

namespace vm::test {

class FakeWorld;

class FakeWebs final : public WebFactory {
 public:
  explicit FakeWebs(FakeWorld& world) : world_(world) {}
  ~FakeWebs() override;
  void AttachDocument(SgmlDoc* document) override;
  Web* FindWeb(ExtId* entity) override;
  Web* AddWebFromDocument(SgmlDoc* document, ExtId* entity) override;
  void DeleteWeb(Web* web) override;
  void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) override;
  void FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) override;

 private:
  FakeWorld& world_;
};

}  // namespace vm::test
