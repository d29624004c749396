// The tree-building state of the formatting runs under way: the node that receives the
// sub-displays made by the current pass and the sub-display closed last, so that the next one
// follows it. A display's run saves the state of the run it interrupts; runs nest at most eight
// deep, a deeper run builds into the enclosing state.
#pragma once

#include <cstddef>

namespace vm {

class DisplayNode;

inline constexpr size_t kMaxSavedDisplayBuilds = 8;

// A run of the display: its state is pushed, and popped on every way out. With eight states
// saved already it shows internal error 18 and pushes nothing; its pop then leaves the
// enclosing state in force.
class ScopedDisplayRun {
 public:
  explicit ScopedDisplayRun(DisplayNode* display);
  ~ScopedDisplayRun();
  ScopedDisplayRun(const ScopedDisplayRun&) = delete;
  ScopedDisplayRun& operator=(const ScopedDisplayRun&) = delete;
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
};

// For tests: how many states are saved, and the current parent.
size_t SavedDisplayBuildCount();
DisplayNode* CurrentBuildParent();

}  // namespace vm
