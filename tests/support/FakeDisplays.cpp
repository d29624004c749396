// A recording fake of the display tree.
#include "support/FakeDisplays.h"

#include "support/FakeWorld.h"

namespace vm::test {

void FakeDisplays::ReformatDocumentUsers(SgmlDoc* doc) {
  world_.Log("reformat " + world_.NameOf(doc));
}

std::vector<DisplayNode*> FakeDisplays::Displays() {
  std::vector<DisplayNode*> all;
  for (auto& display : world_.displays)
    if (display->listed) all.push_back(display->Handle());
  return all;
}

SgmlDoc* FakeDisplays::Document(DisplayNode* node) {
  return FakeOf<FakeDisplay>(node)->doc->Handle();
}

ElemNode* FakeDisplays::TopElement(DisplayNode* node) {
  return FakeOf<FakeDisplay>(node)->top->Handle();
}

DisplayNode* FakeDisplays::FindCovering(DisplayNode* node, int32_t start, int32_t end) {
  FakeElem* top = FakeOf<FakeDisplay>(node)->top;
  return top->start <= start && top->end >= end ? node : nullptr;
}

DisplayNode* FakeDisplays::FindNodeForDocRange(SgmlDoc* doc, int32_t start, int32_t end) {
  for (auto& display : world_.displays) {
    if (display->doc->Handle() != doc) continue;
    if (DisplayNode* node = FindCovering(display->Handle(), start, end)) return node;
  }
  return nullptr;
}

}  // namespace vm::test
