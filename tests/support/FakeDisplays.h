// A recording fake of the display tree.
#pragma once

#include <vector>

#include "layout/DisplayServices.h"
#include "support/FakeObjects.h"

namespace vm::test {

class FakeWorld;

class FakeDisplays : public DisplayServices {
 public:
  explicit FakeDisplays(FakeWorld& world) : world_(world) {}
  std::vector<DisplayNode*> Displays() override;
  int Kind(DisplayNode* node) override { return FakeOf<FakeDisplay>(node)->kind; }
  SgmlDoc* Document(DisplayNode* node) override;
  ElemNode* TopElement(DisplayNode* node) override;
  DisplayNode* FindCovering(DisplayNode* node, int32_t start, int32_t end) override;
  DisplayNode* FindNodeForDocRange(SgmlDoc* doc, int32_t start, int32_t end) override;
  void AddUse(DisplayNode* node) override { ++FakeOf<FakeDisplay>(node)->uses; }
  void ReformatDocumentUsers(SgmlDoc* doc) override;

 private:
  FakeWorld& world_;
};

}  // namespace vm::test
