// A recording fake of the display tree's factory over the world's displays.
#pragma once

#include <vector>

#include "layout/DisplayFactory.h"

namespace vm::test {

class FakeWorld;

class FakeDisplays final : public DisplayFactory {
 public:
  explicit FakeDisplays(FakeWorld& world) : world_(world) {}
  ~FakeDisplays() override;
  // The context's own root, which the displays made meanwhile still join.
  DisplayRoot* Root() override;
  std::vector<DisplayNode*> Displays() override;
  DisplayNode* FindNodeForDocRange(SgmlDoc* document, int32_t position, int32_t length) override;
  void ReformatDocumentUsers(SgmlDoc* document) override;

 private:
  FakeWorld& world_;
};

}  // namespace vm::test
