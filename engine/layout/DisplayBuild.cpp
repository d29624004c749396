// The display-run part of the drawing level.
#include "layout/DisplayBuild.h"

#include "layout/DisplayNode.h"
#include "layout/DrawingLevel.h"

namespace vm {

ScopedDisplayRun::ScopedDisplayRun(DisplayNode* display) : state_{display, nullptr} {
  PushDisplayRunLevel(&state_);
}

ScopedDisplayRun::~ScopedDisplayRun() { PopLevel(LevelKind::kDisplayRun); }

ScopedNodeBuild::ScopedNodeBuild(DisplayNode* display, DisplayNode* node) : node_(node) {
  DisplayBuildState* state = CurrentLevel().build;
  if (!state || !state->parent) {
    // No run under way: the node goes under the display and no state is kept that could
    // outlive it.
    display->AppendChild(node);
    node_ = nullptr;
    return;
  }
  if (state->lastClosed) static_cast<TreeNode*>(state->lastClosed)->InsertAfter(node);
  else state->parent->AppendChild(node);
  state->lastClosed = nullptr;
  state->parent = node;
  state_ = state;
}

ScopedNodeBuild::~ScopedNodeBuild() {
  if (!node_) return;
  state_->lastClosed = node_;
  state_->parent = node_->ParentNode();
}

DisplayNode* CurrentBuildParent() {
  const DisplayBuildState* state = CurrentLevel().build;
  return state ? state->parent : nullptr;
}

}  // namespace vm
