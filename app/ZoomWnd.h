// The zoom window "Graphics Zoom Window": one figure of the document pane at a chosen zoom in a
// resizable top-level window of its own, at most one per process. The engine shows the figure in
// it and gets every message first; the window deletes itself when it is destroyed.
#pragma once

#include "EngineHandle.h"
#include "api/Vellumat.h"

namespace trevik {

class CZoomWnd {
 public:
  // This model's window frame and caption, which the window adds around the figure.
  static constexpr int kFrameWidth = 4;
  static constexpr int kCaptionHeight = 19;

  // Makes the hidden window; null when it cannot be made.
  static CZoomWnd* Create(VmHWnd owner);
  VmHWnd Window() const { return window_; }
  // Sizes the window to the figure it shows; with move, also places it at (x, y).
  void SizeToGraphic(bool move, int x, int y);

 private:
  CZoomWnd() = default;
  ~CZoomWnd();
  static intptr_t WindowProc(intptr_t window, unsigned message, uintptr_t wparam, intptr_t lparam);

  VmHWnd window_ = 0;
};

// Shows the figure of the element (none: the figure already shown, or without a window the first
// ILLUS after the first visible element of the source) in the zoom window at the zoom percent.
// 1 when the window shows a figure; 0 otherwise, and a window made for it stays hidden.
int OpenZoomWindow(VmHWnd source, const CEngineHandle* element, int zoomPercent);
// 1 when a zoom window existed and was closed.
int CloseZoomWindow();
CZoomWnd* GetZoomWindow();
// The zoom window's engine window, 0 when none is open.
inline VmHWnd ZoomWindowHandle() {
  CZoomWnd* zoom = GetZoomWindow();
  return zoom ? zoom->Window() : 0;
}

}  // namespace trevik
