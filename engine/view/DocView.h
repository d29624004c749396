// The document view: a display shown in a window, scrolled to a position, with a selection.
//
// Declared with what the engine context asks of a view (showing places, history steps, dialogs
// on a view's behalf); the view code completes the class. Views belong to the views' lists, which
// they enter and leave themselves; the context only borrows them.
#pragma once

#include <cstdint>

#include "api/Vellumat.h"

namespace vm {

class DisplayNode;
class Format;
class Graphic;
class PlacedGraphic;
class SgmlDoc;
class StyleSheet;

// Option bits of a view opened on a host window (the host sets them in the show-place record).
inline constexpr VmWord kHostViewLayout = 0x4000;    // lay out when the display is attached
inline constexpr VmWord kHostViewNoSelect = 0x1000;  // a jump does not select its range

class DocView {
 public:
  virtual ~DocView() = default;

  // The window handle of the view's device; 0 when it has none.
  virtual VmWord Window() = 0;
  // The display shown, or none.
  virtual DisplayNode* Display() = 0;
  // Whether the view may be reused as the target of a jump.
  virtual bool AcceptsJumps() = 0;
  // The text position at the start of the top laid-out block; 0 when there is none.
  virtual int32_t FirstVisiblePos() = 0;
  virtual bool IsPosVisible(int32_t position) = 0;
  // Makes the position visible; a view that records its places records the one it leaves.
  virtual void GotoPos(int32_t position) = 0;
  // Replaces the selection by [from, to) and repaints.
  virtual void SelectRange(int32_t from, int32_t to) = 0;
  virtual void BringToFront() = 0;
  // The style sheet of the view's display, or none.
  virtual vm::StyleSheet* StyleSheet() = 0;
  // The options a view on a host window was opened with (kHostView...); 0 for the engine's own.
  virtual VmWord HostOptions() = 0;
  // Attaches the display at the position; with layout set it lays out and repaints.
  virtual void SetDisplayAt(DisplayNode* display, int32_t position, bool layout) = 0;
  // The renderer of a graphic on the view's device for an item of that format, or none when it
  // cannot be placed. The base places nothing.
  virtual PlacedGraphic* RendererFor(Graphic* graphic, const Format* format) {
    (void)graphic;
    (void)format;
    return nullptr;
  }
  // Paints the view's background in the rectangle (device units). The base paints nothing.
  virtual void DrawBackground(int left, int top, int right, int bottom) {
    (void)left, (void)top, (void)right, (void)bottom;
  }
  // The document of the view's display, or none. The base has none.
  virtual SgmlDoc* Document() { return nullptr; }
  // What a display asks of the views showing it: lay out and repaint again; let go of the lines
  // and items before the display is formatted again; take the display again afterwards (laying
  // out and repainting). The base does nothing.
  virtual void Relayout() {}
  virtual void ReleaseDisplay() {}
  virtual void RebindDisplay() {}
};

}  // namespace vm
