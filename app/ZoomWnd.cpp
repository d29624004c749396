/*
 * Shows a figure's graphic in one separate window that later figures reuse. OpenZoomWindow finds
 * the graphic entity, creates the window if needed, then shows, zooms, sizes and places it.
 * Current() and the window's user data both point to the single CZoomWnd, which lives as long as
 * its window: WindowProc deletes it on the destroy message, and the destructor clears Current().
 */
#include "ZoomWnd.h"

#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "ViewCommands.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace trevik {
namespace {

namespace wnd = vm::wnd;

CZoomWnd*& Current() {
  static CZoomWnd* current = nullptr;
  return current;
}

}  // namespace

CZoomWnd* GetZoomWindow() { return Current(); }

CZoomWnd* CZoomWnd::Create(VmHWnd owner) {
  auto* zoom = new CZoomWnd;
  Current() = zoom;
  wnd::WindowSpec spec;
  spec.parent = 0;
  spec.title = "Graphics Zoom Window";
  spec.proc = &WindowProc;
  spec.userData = reinterpret_cast<intptr_t>(zoom);
  (void)owner;
  zoom->window_ = wnd::CreateWindow(spec);
  // Deleting also resets Current(), so a failed creation leaves no pointer to a dead object.
  if (!zoom->window_) {
    delete zoom;
    return nullptr;
  }
  wnd::SetWindowLongPtr(zoom->window_, wnd::kGwlpUserData, reinterpret_cast<intptr_t>(zoom));
  return zoom;
}

CZoomWnd::~CZoomWnd() {
  if (Current() == this) Current() = nullptr;
}

void CZoomWnd::SizeToGraphic(bool move, int x, int y) {
  const int width = static_cast<int>(CallVmGetGraphicWidth(window_)) + 2 * kFrameWidth + 10;
  const int height = static_cast<int>(CallVmGetGraphicHeight(window_)) + 2 * kFrameWidth + kCaptionHeight;
  // Without a move the window keeps its top left corner and only its size changes.
  if (!move) {
    vm::gdi::RECT rect;
    wnd::GetWindowRect(window_, &rect);
    x = rect.left;
    y = rect.top;
  }
  wnd::MoveWindow(window_, x, y, width, height, true);
  wnd::BringWindowToTop(window_);
}

intptr_t CZoomWnd::WindowProc(intptr_t window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  auto* zoom = reinterpret_cast<CZoomWnd*>(wnd::GetWindowLongPtr(window, wnd::kGwlpUserData));
  VmWord result = 0;
  // The engine sees every message first, the destroy message included.
  const bool handled =
      CallVmHookWindowMessage(window, message, static_cast<VmWord>(wparam), lparam, &result) != 0;
  // Until Create has stored window_, and again after destruction, messages take this path and do
  // not touch the object.
  if (!zoom || zoom->window_ != window) return handled ? result : wnd::DefWindowProc(window, message, wparam, lparam);
  if (message == wnd::kWmDestroy) {
    // The engine has seen it; the object goes with its window.
    wnd::SetWindowLongPtr(window, wnd::kGwlpUserData, 0);
    // User data is already cleared, so a later message cannot reach the freed object.
    delete zoom;
    return 0;
  }
  if (!handled) return wnd::DefWindowProc(window, message, wparam, lparam);
  // The engine zooms the figure on clicks: the window follows its new size.
  if (message == wnd::kWmLButtonUp || message == wnd::kWmRButtonUp) zoom->SizeToGraphic(false, 0, 0);
  return result;
}

int OpenZoomWindow(VmHWnd source, const CEngineHandle* element, int zoomPercent) {
  if (!wnd::IsWindow(source)) return 0;
  CEngineHandle figure;
  if (element) figure.Assign(*element);
  // With no valid element and no window open, the first illus from the first visible element on is
  // taken. With a window open, its present graphic is shown again at the new zoom.
  if (!figure.IsValid() && !GetZoomWindow()) {
    figure.SetFirstVisible(source);
    if (!figure.IsValid() || !figure.MoveTo("following (1 illus)")) return 0;
  }
  CEngineHandle entity;
  if (figure.IsValid()) {
    CEngineHandle doc(ViewDocOrNav(source, "doc"));
    // The attribute count is tested because the entity name is read from attribute 0.
    if (!doc.IsValid() || figure.GetAttrCount() == 0) return 0;
    entity.Reset(CallVmFindDocEnt(doc.Get(), figure.GetAttrValueAt(0).c_str()));
  } else {
    // The window exists here: without one, the search above has either found a figure or returned.
    entity.Reset(CallVmGetGraphicEnt(GetZoomWindow()->Window()));
  }
  if (!entity.IsValid()) return 0;
  CZoomWnd* zoom = GetZoomWindow();
  if (!zoom && !(zoom = CZoomWnd::Create(source))) return 0;
  // A figure the engine cannot show leaves the window as it was (hidden when new).
  if (!CallVmShowGraphic(zoom->Window(), entity.Get(), 0, 0, 0, 0x20)) return 0;
  // Zooming needs the graphic already shown, and must precede SizeToGraphic, which reads the
  // zoomed size.
  SetGraphicZoomPercent(zoom->Window(), zoomPercent);
  vm::gdi::POINT corner{0, 0};
  // The window has no parent, so the source's client corner is turned into screen coordinates.
  wnd::ClientToScreen(source, &corner);
  zoom->SizeToGraphic(true, corner.x, corner.y);
  wnd::ShowWindow(zoom->Window(), true);
  return 1;
}

int CloseZoomWindow() {
  CZoomWnd* zoom = GetZoomWindow();
  if (!zoom) return 0;
  // SendMessage returns only after the close is handled, which can delete the object, so zoom must
  // not be used after it.
  wnd::SendMessage(zoom->Window(), wnd::kWmClose, 0, 0);
  return 1;
}

}  // namespace trevik
