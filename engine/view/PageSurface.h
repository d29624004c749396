// A surface without a window over any canvas: what a paginated view is shown on when it prints
// or previews pages. Every window matter (showing, bars, timers, cursors, palettes) does nothing.
#pragma once

#include "view/ViewSurface.h"

namespace vm {

class PageSurface : public ViewSurface {
 public:
  explicit PageSurface(OutputDevice& canvas) : canvas_(canvas) {}
  ~PageSurface() override;

  OutputDevice& Canvas() override { return canvas_; }
  void Show(int) override {}
  int IsDrawable() override { return 1; }
  void Invalidate() override {}
  void BringToFront() override {}
  void SetTickTimer(int) override {}
  void ShowVScroll() override {}
  void SetVScroll(int, int, int) override {}
  void HideVScroll() override {}
  void ShowHScroll() override {}
  void SetHScroll(int, int, int) override {}
  void HideHScroll() override {}
  void SetHitCursor(int, int, int, int, int) override {}
  void AddPaletteUser(DeviceRenderer*) override {}
  void RemovePaletteUser(DeviceRenderer*) override {}

 private:
  OutputDevice& canvas_;
};

}  // namespace vm
