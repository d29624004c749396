// The display tree's factory while the display tree is not built.
#include "layout/DisplayFactory.h"

namespace vm {

namespace {

class NoDisplays final : public DisplayFactory {
 public:
  std::vector<DisplayNode*> Displays() override { return {}; }
  DisplayNode* FindNodeForDocRange(SgmlDoc*, int32_t, int32_t) override { return nullptr; }
  void ReformatDocumentUsers(SgmlDoc*) override {}
};

}  // namespace

std::unique_ptr<DisplayFactory> NewDisplayFactory() { return std::make_unique<NoDisplays>(); }

}  // namespace vm
