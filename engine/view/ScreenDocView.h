// The document view of a window: a DocView on the window's record (flags 0x2A, the default
// palette source) that keeps its own thumb in step, tiles a background pattern from the window
// origin and gives its window the display's palette.
#pragma once

#include "gdi/Gdi.h"
#include "view/DocView.h"
#include "wnd/Window.h"

namespace vm {

class ViewWnd;

class ScreenDocView : public DocView {
 public:
  // The window's record flags for a document view.
  static constexpr unsigned kWindowFlags = 0x2A;

  // Without a display; the low byte of `flags` is the view's flag word. A window that is no live
  // window leaves the view without a device.
  ScreenDocView(wnd::WindowHandle window, VmWord flags);
  ~ScreenDocView() override;

  void OnScroll(bool horizontal, int code, int thumb) override;
  void OnDisplayChanged() override;
  void DrawBackground(int left, int top, int right, int bottom) override;
  // A parked renderer, else the graphic placed anew on the view's window.
  PlacedGraphic* RendererForKey(Graphic* graphic, const void* key) override;

  // The view's palette (black, white, the background, the display's colours), one of its
  // window's palette sources; none without a display.
  gdi::HPALETTE OwnPalette() const { return palette_; }

 private:
  void DropPalette(ViewWnd* device);

  gdi::HPALETTE palette_ = 0;
};

}  // namespace vm
