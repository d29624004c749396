// What the view module asks of the engine context above it: host events, the interface texts
// the host may have replaced, the list of document views and the kept-documents cache, the
// navigation history, raising windows and setting cursors through the host, the engine-wide
// pictures and settings the windows draw and scroll with, and going to a link's end. Webs and
// anchors answer the dialogs themselves (layout/WebFace.h, layout/WebAnchor.h). The engine
// context implements it;
// with no context started there is no host to tell, the built-in texts serve and the settings
// keep their defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/Vellumat.h"
#include "core/ModuleHost.h"
#include "core/NodeList.h"
#include "search/RangeList.h"

namespace vm::sys {
class Bitmap;
class Cursor;
}  // namespace vm::sys

namespace vm {

class SgmlDoc;
class ViewList;
class WebAnchor;
class WindowMap;

class ViewHost : public ModuleHost {
 public:
  virtual ~ViewHost() = default;

  // Raises host event `event` for the object; 0 when no handler answered.
  virtual VmWord RaiseEvent(VmWord object, VmWord event, VmWord a, VmWord b) = 0;
  // The caption of an unnamed list or document ("<untitled>" unless the host set its own).
  virtual const char* UntitledText() = 0;

  // The engine's records of host windows; none without a context that keeps them.
  virtual WindowMap* WindowRegistry() { return nullptr; }
  // The engine's list of document views, newest first; none without one.
  virtual ViewList* DocViewList() { return nullptr; }
  // An empty list for a view's marks, of the kind the search code fills.
  virtual std::unique_ptr<NodeList> NewMarkList() { return std::make_unique<RangeList>(); }
  // The kept-documents cache: whether it is in use, keeping a document a view let go of, and
  // taking a document out again when a view shows it.
  virtual bool DocCacheInUse() { return false; }
  virtual void RememberDocument(SgmlDoc* document) { (void)document; }
  virtual void ForgetDocument(SgmlDoc* document) { (void)document; }
  // The navigation history records a place of a document being left.
  virtual void RecordPlace(SgmlDoc* document, int32_t position) { (void)document, (void)position; }

  // Raises the window (the host may do it itself); non-zero when done.
  virtual int BringToTop(VmWord window) { (void)window; return 0; }
  // Offers the cursor request to the host (event 43); on no answer the cursor is set.
  virtual void SetViewCursor(VmWord window, int x, int y, int width, int hitKind, int height,
                             const sys::Cursor* cursor);

  // The built-in icon bitmaps 0..12 and their cells (half the bitmap each way); none or 0 when
  // not loaded.
  virtual const sys::Bitmap* BuiltinBitmap(int icon) { (void)icon; return nullptr; }
  // The named cursors by slot: 0 "cursHand", 1 "cursLink", 2 "cursPopup", 3 "cursToggle",
  // 4 "cursZoom"; none when not loaded.
  virtual const sys::Cursor* NamedCursor(int slot) { (void)slot; return nullptr; }
  // The wheel cursors by grid cell (row north to south, then column west to east).
  virtual const sys::Cursor* WheelCursor(int cell) { (void)cell; return nullptr; }
  // The autoscroll origin mark's bitmap, none when not loaded.
  virtual const sys::Bitmap* OriginMark() { return nullptr; }
  // Whether windows that allow it paint off-screen first.
  virtual bool PaintsOffscreen() { return true; }
  // Lines scrolled per wheel notch.
  virtual int WheelLines() { return 3; }

  // Goes from an anchor to a link's other end (the host may do it itself), as the follow-link
  // and annotation dialogs ask.
  virtual void GotoAnchor(WebAnchor* source, WebAnchor* target) { (void)source, (void)target; }
  // Interface text n (the host's own when it gives them).
  virtual std::string InterfaceText(int index) { (void)index; return std::string(); }
};

// Slots of ViewHost::NamedCursor.
inline constexpr int kCursorHand = 0;
inline constexpr int kCursorLink = 1;
inline constexpr int kCursorPopup = 2;
inline constexpr int kCursorToggle = 3;
inline constexpr int kCursorZoom = 4;

// The engine context in use, as the views see it; none when no engine context is current.
ViewHost* CurrentViewHost();

}  // namespace vm
