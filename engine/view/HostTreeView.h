// The tree view on a host window: a TreeView on the window's record (flags 0x1A) that keeps the
// host's flag word and mode and shows a selected element on the window's behalf, so the host
// hears of it first.
#pragma once

#include "view/HostView.h"
#include "view/TreeView.h"
#include "wnd/Window.h"

namespace vm {

class HostTreeView : public TreeView, public HostView {
 public:
  // The window's record flags for a tree view: autoscroll, off-screen drawing, filled first.
  static constexpr unsigned kWindowFlags = 0x1A;

  // On the window's record with the host's bars; shows the element when one is given. A window
  // that is no live window leaves the view without a device.
  HostTreeView(wnd::WindowHandle window, SgmlDoc* document, ElemNode* element, VmWord mode,
               VmWord hostFlags);

  VmWord HostFlags() const override { return hostFlags_; }
  // Stored only: the tree view derives nothing from the word.
  void SetHostFlags(VmWord flags) override { hostFlags_ = flags; }
  // Kept as given; nothing in the view depends on it.
  VmWord Mode() const { return mode_; }
  VmWord Window() const { return window_; }

  void OnSelect(ElemNode* element) override;

 private:
  VmWord window_;
  VmWord mode_;
  VmWord hostFlags_;
};

}  // namespace vm
