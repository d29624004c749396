// The display tree's factory over the engine's display root.
#include "layout/DisplayFactory.h"

#include "layout/DisplayNode.h"
#include "layout/DisplayRoot.h"

namespace vm {

namespace {

// Holds the display root by value and answers lookups and reformat requests from it, so the root
// lives exactly as long as the factory.
class RootDisplays final : public DisplayFactory {
 public:
  // The loop relies on a deleted display unlinking itself from the root, and it runs before root_
  // is destroyed.
  ~RootDisplays() override {
    while (TreeNode* display = root_.FirstChild()) delete display;
  }

  DisplayRoot* Root() override { return &root_; }

  // The vector is a snapshot of pointers and owns nothing.
  std::vector<DisplayNode*> Displays() override {
    std::vector<DisplayNode*> all;
    for (DisplayNode* display = root_.FirstDisplay(); display;
         display = display->NextSiblingNode())
      all.push_back(display);
    return all;
  }
  DisplayNode* FindNodeForDocRange(SgmlDoc* document, int32_t position,
                                   int32_t length) override {
    return root_.FindNodeForDocRange(document, position, length);
  }
  void ReformatDocumentUsers(SgmlDoc* document) override { root_.ReformatDocumentUsers(document); }

 private:
  DisplayRoot root_;
};

}  // namespace

std::unique_ptr<DisplayFactory> NewDisplayFactory() {
  return std::make_unique<RootDisplays>();
}

}  // namespace vm
