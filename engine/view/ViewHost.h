// What the view module asks of the engine context above it: host events, the interface texts
// the host may have replaced, the list of document views and the kept-documents cache, the
// navigation history, raising windows and setting cursors through the host, and the engine-wide
// pictures and settings the windows draw and scroll with, and what the engine's annotation and
// follow-link dialogs ask of webs. The engine context implements it;
// with no context started there is no host to tell, the built-in texts serve and the settings
// keep their defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "core/ModuleHost.h"
#include "core/NodeList.h"
#include "search/RangeList.h"

namespace vm::sys {
class Bitmap;
class Cursor;
}  // namespace vm::sys

namespace vm {

class Dlg;
class ExtId;
class Hotspot;
class SgmlDoc;
class ViewList;
class Web;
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

  // A highlighted region the view no longer shows.
  virtual void DeleteHotspot(Hotspot* hotspot) { (void)hotspot; }
  // An engine dialog's window exists (the host hears of it).
  virtual void OnDlgCreated(Dlg* dialog) { (void)dialog; }

  // What the annotation and follow-link dialogs ask of webs, which live above the views. The
  // base knows no web: closed, unnamed, without links, making no anchor.
  virtual bool WebIsEditing(Web* web) { (void)web; return false; }
  virtual std::optional<std::string> WebName(Web* web) { (void)web; return std::nullopt; }
  virtual std::vector<WebAnchor*> LinkEnds(WebAnchor* anchor) { (void)anchor; return {}; }
  virtual WebAnchor* AddTextAnchor(Web* web, SgmlDoc* document, int32_t start, int32_t length) {
    (void)web, (void)document, (void)start, (void)length;
    return nullptr;
  }
  virtual WebAnchor* AddGraphicAnchor(Web* web, ExtId* entity, int16_t x, int16_t y, int16_t w,
                                      int16_t h) {
    (void)web, (void)entity, (void)x, (void)y, (void)w, (void)h;
    return nullptr;
  }
  virtual void RemoveLinks(Web* web, WebAnchor* anchor, WebAnchor* other) {
    (void)web, (void)anchor, (void)other;
  }
  // Follows the anchor's one link; goes to a link's other end; shows where the anchor is.
  virtual void FollowAnchor(WebAnchor* anchor) { (void)anchor; }
  virtual void GotoAnchor(WebAnchor* source, WebAnchor* target) { (void)source, (void)target; }
  virtual void LocateAnchor(WebAnchor* anchor) { (void)anchor; }
  // A bookmark's name changed.
  virtual void OnMarksChanged() {}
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
