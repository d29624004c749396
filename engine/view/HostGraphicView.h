// The graphic view and the overview on host windows: the view keeps the host's flag word,
// reports its position and scaled size (event 1) and its highlighted region (event 25), and
// answers the host's query for its window.
#pragma once

#include "api/Vellumat.h"
#include "view/GraphicView.h"
#include "view/HostView.h"

namespace vm {

class HostWnd;

// The graphic view's own flags for a host flag word.
unsigned MapGraphicViewFlags(VmWord hostFlags);

class HostGraphicView : public GraphicView, public HostView {
 public:
  // The window's record flags for a graphic view.
  static constexpr unsigned kWindowFlags = 10;
  // The query code answered with the window.
  static constexpr int kQueryWindow = 28;

  // On the window that the placement is placed on, with the host's bars; raises event 1.
  HostGraphicView(HostWnd* window, PlacedGraphic* placement, ExtId* entity, VmWord hostFlags);

  VmWord Window() override { return window_; }
  VmWord HostFlags() const override { return hostFlags_; }
  // Stores the word and takes the view's own flags from it.
  void SetHostFlags(VmWord flags) override;

  // Event 1 first when the position or the scaled size changed since the last report.
  void OnPaint() override;
  void OnHiliteChanged() override;
  VmWord Query(int code, VmWord argument) override;

 private:
  VmWord window_;
  VmWord hostFlags_;
  int32_t reportedX_ = -1;
  int32_t reportedY_ = -1;
  int32_t reportedWidth_ = -1;
  int32_t reportedHeight_ = -1;
};

class HostGraphicOverview : public GraphicOverview {
 public:
  HostGraphicOverview(HostWnd* window, VmWord hostFlags);
};

}  // namespace vm
