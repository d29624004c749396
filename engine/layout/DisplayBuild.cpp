// The tree-building state stack.
#include "layout/DisplayBuild.h"

#include <vector>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "layout/DisplayNode.h"

namespace vm {

namespace {

struct BuildState {
  DisplayNode* parent = nullptr;
  DisplayNode* lastClosed = nullptr;
};

struct BuildStack {
  BuildState current;
  std::vector<BuildState> saved;
  // Pushes refused since the last accepted one: their pops must leave the state alone.
  size_t refused = 0;
};

BuildStack& Stack() {
  static BuildStack stack;
  return stack;
}

}  // namespace

ScopedDisplayRun::ScopedDisplayRun(DisplayNode* display) {
  BuildStack& stack = Stack();
  if (stack.saved.size() >= kMaxSavedDisplayBuilds) {
    // Counted after the message, which may unwind: a push that throws is no push to pop.
    ShowEngineMessage(kMsgInternalError, kIePlaceDisplayBuildStack);
    ++stack.refused;
    return;
  }
  stack.saved.push_back(stack.current);
  stack.current = BuildState{display, nullptr};
}

ScopedDisplayRun::~ScopedDisplayRun() {
  BuildStack& stack = Stack();
  if (stack.refused > 0) {
    --stack.refused;
    return;
  }
  if (stack.saved.empty()) return;
  stack.current = stack.saved.back();
  stack.saved.pop_back();
}

ScopedNodeBuild::ScopedNodeBuild(DisplayNode* display, DisplayNode* node) : node_(node) {
  BuildState& state = Stack().current;
  if (!state.parent) {
    // No run under way: the node goes under the display and no state is kept that could
    // outlive it.
    display->AppendChild(node);
    node_ = nullptr;
    return;
  }
  if (state.lastClosed) static_cast<TreeNode*>(state.lastClosed)->InsertAfter(node);
  else state.parent->AppendChild(node);
  state.lastClosed = nullptr;
  state.parent = node;
}

ScopedNodeBuild::~ScopedNodeBuild() {
  if (!node_) return;
  BuildState& state = Stack().current;
  state.lastClosed = node_;
  state.parent = node_->ParentNode();
}

size_t SavedDisplayBuildCount() { return Stack().saved.size(); }
DisplayNode* CurrentBuildParent() { return Stack().current.parent; }

}  // namespace vm
