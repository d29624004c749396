#include "afx/View.h"

#include "afx/Document.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"

namespace vm::afx {

View::~View() {
  if (document_) document_->RemoveView(this);
  if (window_) {
    wnd::SetWindowLongPtr(window_, wnd::kGwlpUserData, 0);
    wnd::DestroyWindow(window_);
  }
}

bool View::Create(wnd::WindowHandle parent, unsigned paneId) {
  wnd::WindowSpec spec;
  spec.parent = parent;
  spec.style = wnd::kWsChild | wnd::kWsVisible;
  spec.proc = &View::Dispatch;
  spec.userData = reinterpret_cast<intptr_t>(this);
  // A view's class background is the window colour.
  spec.background = gdi::RGB(255, 255, 255);
  paneId_ = paneId;
  window_ = wnd::CreateWindow(spec);
  return window_ != 0;
}

intptr_t View::WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) {
  // A paint nobody answered still erases: what the window showed before (a view since closed)
  // gives way to the background.
  if (message == wnd::kWmPaint) {
    wnd::PAINTSTRUCT paint;
    wnd::BeginPaint(window_, &paint);
    wnd::EndPaint(window_, &paint);
    return 0;
  }
  return wnd::DefWindowProc(window_, message, wordParam, longParam);
}

intptr_t View::Dispatch(wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                        intptr_t longParam) {
  auto* view = reinterpret_cast<View*>(wnd::GetWindowLongPtr(window, wnd::kGwlpUserData));
  if (!view) return wnd::DefWindowProc(window, message, wordParam, longParam);
  // WM_CREATE arrives before CreateWindow answers the handle.
  if (!view->window_) view->window_ = window;
  intptr_t result = view->WindowProc(message, wordParam, longParam);
  if (message == wnd::kWmDestroy) view->window_ = 0;
  return result;
}

}  // namespace vm::afx
