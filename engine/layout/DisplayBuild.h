// The tree-building state of the formatting runs under way, a part of the drawing level
// (DrawingLevel.h): the node that receives the sub-displays made by the current pass and the
// sub-display closed last, so that the next one follows it. A display's run installs its own
// state, and its end brings back the state of the run it interrupted; runs nest at most eight
// deep, a deeper run builds into the enclosing state.
#pragma once

namespace vm {

class DisplayNode;

struct DisplayBuildState {
  DisplayNode* parent = nullptr;
  DisplayNode* lastClosed = nullptr;
};

// A run of the display: its state is pushed, and popped on every way out. With eight runs
// pushed already it shows internal error 18 and its state is not used; the enclosing state
// stays in force.
class ScopedDisplayRun {
 public:
  explicit ScopedDisplayRun(DisplayNode* display);
  ~ScopedDisplayRun();
  ScopedDisplayRun(const ScopedDisplayRun&) = delete;
  ScopedDisplayRun& operator=(const ScopedDisplayRun&) = delete;

 private:
  DisplayBuildState state_;
};

// A sub-display made while `display` is filled: linked after the node closed last, else as the
// last child of the current parent (the display when no run is under way), and the current
// parent until the scope ends; then the node closed last.
class ScopedNodeBuild {
 public:
  ScopedNodeBuild(DisplayNode* display, DisplayNode* node);
  ~ScopedNodeBuild();
  ScopedNodeBuild(const ScopedNodeBuild&) = delete;
  ScopedNodeBuild& operator=(const ScopedNodeBuild&) = delete;

 private:
  DisplayNode* node_;
  DisplayBuildState* state_ = nullptr;
};

// For tests: the current parent.
DisplayNode* CurrentBuildParent();

}  // namespace vm
