// The application layer's ties to the window system: built-in bitmaps and their metrics, the
// window hook, raising windows, the hotspot timer, program launching and the default ways of
// showing places in the engine's own views.
#include "context/EngineApp.h"

#include "context/EventTable.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "graphics/GraphicFactory.h"
#include "layout/GraphicRegion.h"
#include "layout/DisplayFactory.h"
#include "sys/MessageBox.h"
#include "sys/Process.h"
#include "view/DocView.h"
#include "view/GraphicView.h"
#include "view/ViewFactory.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace vm {

namespace {

constexpr unsigned kHotspotPeriodMs = 250;
constexpr unsigned kRasterPeriodMs = 50;
// The version box answers a Control+Shift click this close to the window's top-left corner.
constexpr int kVersionCorner = 10;
// Launcher codes above this are success.
constexpr int kLastFailureCode = 31;

// One slot serves the whole process, because a timer callback receives only the timer id and has
// to find its context somewhere. It is returned by reference, so the same call reads and assigns
// it.
EngineApp*& OwnerSlot() {
  static EngineApp* owner = nullptr;
  return owner;
}

// Kept apart from the hotspot slot, so that two contexts can each own one of the animations at the
// same time.
EngineApp*& RasterOwnerSlot() {
  static EngineApp* owner = nullptr;
  return owner;
}

// Puts the saved context back on every path out of a timer tick.
class CurrentContextScope {
 public:
  CurrentContextScope() : saved_(CurrentContext()) {}
  ~CurrentContextScope() { SetCurrentContext(saved_); }
  CurrentContextScope(const CurrentContextScope&) = delete;
  CurrentContextScope& operator=(const CurrentContextScope&) = delete;

 private:
  CoreContext* saved_;
};

// Both key bits must be set: the mask is compared with the whole pair, so Control alone or Shift
// alone does not count. Coordinates of 9 by 9 pass, while 10 in either direction fails.
bool IsVersionClick(VmWord wordParam, VmWord longParam) {
  constexpr auto keys = wnd::kMkControl | wnd::kMkShift;
  return (static_cast<uintptr_t>(wordParam) & keys) == keys &&
         wnd::PointParamX(longParam) < kVersionCorner &&
         wnd::PointParamY(longParam) < kVersionCorner;
}

}  // namespace

// Fills the bitmap pointers and the icon metrics together, so the two agree for each index. A host
// bitmap wins over the library's; a name the host lacks falls back to the library one.
void EngineApp::LoadBitmaps() {
  const bool libraryHost = instance_ == Library().instance;
  for (int i = 0; i < kBuiltinBitmapCount; ++i) {
    const sys::Bitmap* bitmap = Library().bitmaps[i].get();
    if (!libraryHost) {
      hostBitmaps_[i] = sys::ModuleLoadBitmap(instance_, kBuiltinBitmapNames[i]);
      if (hostBitmaps_[i]) bitmap = hostBitmaps_[i].get();
    }
    bitmaps_[i] = bitmap;
    // Whole-number halves: a bitmap 33 high gives a half height of 16 and a descent of 2, and one
    // under 16 high gives a descent of 0. A missing bitmap gives zero for all three.
    iconHalfHeight_[i] = bitmap ? bitmap->Height() / 2 : 0;
    iconHalfWidth_[i] = bitmap ? bitmap->Width() / 2 : 0;
    iconDescent_[i] = iconHalfHeight_[i] / 8;
  }
}

void EngineApp::FreeBitmaps() {
  for (int i = 0; i < kBuiltinBitmapCount; ++i) {
    // The plain pointer may refer to the host bitmap deleted next, so it is cleared with it. The
    // library's bitmaps only lose their pointer here, and the metrics keep their last values.
    bitmaps_[i] = nullptr;
    hostBitmaps_[i].reset();
  }
}

int EngineApp::HostBitmapCount() const {
  int count = 0;
  for (const auto& bitmap : hostBitmaps_) count += bitmap ? 1 : 0;
  return count;
}

// The order matters: the version click and the palette change are answered here for any window,
// registered or not. Other messages reach the view factory only when the window is in the map.
int EngineApp::HandleWindowMessage(VmWord window, unsigned message, VmWord wordParam,
                                   VmWord longParam, VmWord* result) {
  VmWord ignored = 0;
  // Callers may pass no result; the code below writes through the pointer without asking again.
  if (!result) result = &ignored;
  if (message == wnd::kWmLButtonDown && IsVersionClick(wordParam, longParam)) {
    ShowVersionBox(window);
    *result = 0;
    return 1;
  }
  ViewFactory& views = Views();
  if (message == wnd::kWmPaletteChanged) {
    // The window that realised the new palette (the word parameter) has painted already.
    std::vector<wnd::WindowHandle> windows{window};
    // The handles are collected before the first repaint, the window itself in front of its
    // children.
    for (wnd::WindowHandle child : wnd::ChildWindows(window)) windows.push_back(child);
    for (wnd::WindowHandle each : windows) {
      if (each == wordParam || !wnd::IsWindowVisible(each)) continue;
      // Children that are not engine windows are not in the map and are passed over; the message
      // still counts as handled.
      if (HostWnd* engineWindow = windowMap_.Find(each))
        views.RepaintWithPalette(engineWindow, 1);
    }
    *result = 0;
    return 1;
  }
  HostWnd* engineWindow = windowMap_.Find(window);
  if (!engineWindow) return 0;
  // The factory's answer has the opposite sense: its 0 means handled and becomes 1 for the hook's
  // caller.
  return views.HandleMessage(engineWindow, message, wordParam, longParam, result) == 0 ? 1 : 0;
}

const sys::Bitmap* EngineApp::BuiltinBitmap(int icon) {
  // An index out of range gives null, unlike GetBitmap, which indexes the array unchecked.
  return icon >= 0 && icon < kBuiltinBitmapCount ? bitmaps_[icon] : nullptr;
}

const sys::Cursor* EngineApp::NamedCursor(int slot) {
  return slot >= 0 && slot < kContextCursorCount ? cursors_[slot].get() : nullptr;
}

void EngineApp::SetViewCursor(VmWord window, int x, int y, int width, int hitKind, int height,
                              const sys::Cursor* cursor) {
  EngineSetCursor(window, x, y, width, hitKind, height, cursor);
}

// For a view that is a child of a frame, the view is raised, then the frame, and the walk ends
// there because the frame lacks the child style. A null window raises nothing and still gives 1.
int EngineApp::BringToTop(VmWord window) {
  while (window) {
    wnd::BringWindowToTop(window);
    if (!(wnd::GetWindowStyle(window) & wnd::kWsChild)) break;
    window = wnd::GetParent(window);
  }
  return 1;
}

void EngineApp::StartHotspotTimer() {
  if (hotspotTimer_) return;
  // The owner is recorded before the timer exists, so that the first tick already finds it.
  OwnerSlot() = this;
  hotspotTimer_ = sys::SetTimer(0, kHotspotPeriodMs, HotspotTimerProc);
}

// The id is cleared before the timer is killed, so the context already counts as stopped by then.
// The owner slot is emptied only while it names this context, since another one may have taken it
// over in the meantime.
void EngineApp::StopHotspotTimer() {
  if (!hotspotTimer_) return;
  sys::TimerId timer = hotspotTimer_;
  hotspotTimer_ = 0;
  if (OwnerSlot() == this) OwnerSlot() = nullptr;
  sys::KillTimer(timer);
}

EngineApp* HotspotTimerOwner() { return OwnerSlot(); }

void EngineApp::StartRasterTimer() {
  if (rasterTimer_) return;
  RasterOwnerSlot() = this;
  rasterTimer_ = sys::SetTimer(0, kRasterPeriodMs, RasterTimerProc);
}

void EngineApp::StopRasterTimer() {
  if (!rasterTimer_) return;
  sys::TimerId timer = rasterTimer_;
  rasterTimer_ = 0;
  if (RasterOwnerSlot() == this) RasterOwnerSlot() = nullptr;
  sys::KillTimer(timer);
}

EngineApp* RasterTimerOwner() { return RasterOwnerSlot(); }

void RasterTimerProc(sys::TimerId timer) {
  CurrentContextScope restore;
  EngineApp* owner = RasterOwnerSlot();
  if (!owner) {
    sys::MessageBeep(static_cast<unsigned>(-1));
    // A tick without an owner belongs to no context: nothing else would stop it.
    sys::KillTimer(timer);
    return;
  }
  SetCurrentContext(owner);
  // The second argument is the answer when the guard cannot deliver the step's own result. Being
  // true, it stops the timer below instead of letting a failing step come back every 50 ms.
  bool finished = EntryGuard(owner->Damage(), true, [owner] {
    EngineFrame frame;
    return owner->Graphics().AnimateRasters();
  });
  if (finished) owner->StopRasterTimer();
}

void HotspotTimerProc(sys::TimerId) {
  CurrentContextScope restore;
  EngineApp* owner = OwnerSlot();
  if (!owner) {
    sys::MessageBeep(static_cast<unsigned>(-1));
    return;
  }
  SetCurrentContext(owner);
  // A damaged owner, or a fatal error in this step, ends the animation as "nothing left" does.
  bool finished = EntryGuard(owner->Damage(), true, [owner] {
    EngineFrame frame;
    return owner->Graphics().AnimateHotspotOutlines();
  });
  if (finished) owner->StopHotspotTimer();
}

// A current context that is not an EngineApp is treated like none: the cast gives null and the
// window's own handling goes on.
int HookWindowMessage(VmWord window, unsigned message, VmWord wordParam, VmWord longParam,
                      VmWord* result) {
  auto* app = dynamic_cast<EngineApp*>(CurrentContext());
  if (!app) return 0;
  return EntryGuard(app->Damage(), 0, [&] {
    EngineFrame frame;
    return app->HandleWindowMessage(window, message, wordParam, longParam, result);
  });
}

// Code 2 gives message 49. Codes without a row, such as 1, 4 or 17, give the general message.
int LaunchFailureMessage(int code) {
  static constexpr struct {
    int code;
    int message;
  } kRows[] = {{0, 48},  {2, 49},  {3, 50},  {5, 51},  {6, 52},  {8, 53},  {10, 54}, {11, 55},
               {12, 56}, {13, 57}, {14, 58}, {15, 59}, {16, 60}, {19, 61}, {20, 62}, {21, 63}};
  for (const auto& row : kRows)
    if (row.code == code) return row.message;
  return kMsgWinExecError;
}

void EngineApp::LaunchCommand(const std::vector<std::string>& argv) {
  // An empty command (one that could not be built whole) runs nothing and fails.
  int code = argv.empty() ? static_cast<int>(sys::kSpawnFailed) : sys::Launch(argv);
  if (code > kLastFailureCode) return;
  int message = LaunchFailureMessage(code);
  // Only the general message gets the code as an argument, because the others already stand for
  // one particular code.
  ShowMessage(message, message == kMsgWinExecError ? code : 0, 0, 0, 0);
}

// Works only with a view that is already open and gives null otherwise. Without force, a position
// already in sight is not scrolled to.
DocView* EngineApp::ShowFormatted(SgmlDoc*, ElemNode*, DisplayNode* display, int32_t position,
                                  int force) {
  DocView* view = Views().FindDocViewOfDisplay(display, -1);
  if (!view) return nullptr;
  view->BringToFront();
  if (force || !view->IsPosVisible(position)) view->GotoPos(position);
  return view;
}

DocView* EngineApp::ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document,
                              int32_t position, int32_t length, int force) {
  DisplayNode* node = Displays().FindNodeForDocRange(document, position, length);
  if (!node) {
    ShowMessage(kMsgInternalError, kIePlaceNoDisplayForRange, 0, 0, 0);
    return nullptr;
  }
  DocView* view = ShowFormatted(originDoc, originElem, node, position, force);
  // Position 120 with length 15 selects from 120 to 135. A length of 0 only shows the place and
  // leaves the selection alone.
  if (view && length != 0) view->SelectRange(position, position + length);
  return view;
}

// Gives 0 when no open view shows the entity. Without a region the window is raised and the zoom
// left as it is.
int EngineApp::ShowGraphicRegion(SgmlDoc*, ExtId* entity, const GraphicRegion* region) {
  GraphicView* view = Views().FindGraphicViewOfEntity(entity);
  if (!view) return 0;
  BringToTop(view->Window());
  if (region) view->ZoomToHotspot(*region);
  return 1;
}

}  // namespace vm
