// A recording fake of the webs: anchors, link ends and links.
#pragma once

#include <vector>

#include "support/FakeObjects.h"
#include "web/WebServices.h"

namespace vm::test {

class FakeWorld;

class FakeWebs : public WebServices {
 public:
  explicit FakeWebs(FakeWorld& world) : world_(world) {}
  Web* AnchorWeb(WebAnchor* anchor) override;
  std::vector<WebAnchor*> CollectLinkEnds(Web* web, WebAnchor* anchor) override;
  void LocateAnchor(WebAnchor* anchor, DocView* view) override;
  WebAnchor* AddTextAnchor(Web* web, SgmlDoc* doc, int32_t start, int32_t length) override;
  WebAnchor* AddGraphicAnchor(Web* web, ExtId* entity, int32_t left, int32_t top, int32_t width,
                              int32_t height, int32_t zoom) override;
  void AddLink(Web* web, WebAnchor* a, WebAnchor* b, int notify) override;
  void AttachDocument(SgmlDoc* doc) override;
  Web* FindWeb(ExtId* id) override;
  Web* AddWebFromDocument(SgmlDoc* doc, ExtId* id) override;
  int DocWebCount(Web* web) override { return FakeOf<FakeWeb>(web)->docWebCount; }
  void SetDocWebCount(Web* web, int count) override;
  bool IsEditing(Web* web) override { return FakeOf<FakeWeb>(web)->editing; }
  bool IsModified(Web* web) override { return FakeOf<FakeWeb>(web)->modified; }
  void SaveWeb(Web* web) override;
  void EndEdit(Web* web) override;
  void DeleteWeb(Web* web) override;

 private:
  FakeWorld& world_;
};

}  // namespace vm::test
