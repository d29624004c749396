// A recording fake of the display tree.
#include "support/FakeDisplays.h"

#include "sgml/model/ElemNode.h"
#include "support/FakeWorld.h"

namespace vm::test {

// Answers display lookups from the world's list of displays, each of which tests a range against
// its own top element, and logs requests to reformat.
DisplayNode* FakeDisplay::FindCovering(int32_t start, int32_t end) {
  return int64_t{top->Start()} <= start && int64_t{top->End()} >= end ? this : nullptr;
}

FakeDisplays::~FakeDisplays() { world_.FactoryGone(); }

DisplayRoot* FakeDisplays::Root() { return world_.ReplacedDisplayRoot(); }

void FakeDisplays::ReformatDocumentUsers(SgmlDoc* document) {
  world_.Log("reformat " + world_.NameOf(document));
}

std::vector<DisplayNode*> FakeDisplays::Displays() {
  std::vector<DisplayNode*> all;
  for (auto& display : world_.displays)
    if (display->listed) all.push_back(display.get());
  return all;
}

// The length becomes an end: position 10 with length 5 asks for 10 to 15. The first covering
// display wins, even if a later one fits tighter, and the `listed` flag is not consulted.
DisplayNode* FakeDisplays::FindNodeForDocRange(SgmlDoc* document, int32_t position,
                                               int32_t length) {
  for (auto& display : world_.displays) {
    if (display->doc != document) continue;
    if (DisplayNode* node = display->FindCovering(position, position + length)) return node;
  }
  return nullptr;
}

}  // namespace vm::test
