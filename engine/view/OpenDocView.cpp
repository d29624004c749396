// Opening a document in a host window.
#include "view/OpenDocView.h"

#include "core/Reentry.h"
#include "layout/DocDisplay.h"
#include "layout/NavDisplay.h"
#include "layout/OpeningWindow.h"
#include "view/HostDocView.h"
#include "view/ViewHost.h"
#include "wnd/Window.h"

namespace vm {

namespace {

DisplayNode* MakeDisplay(const DocViewOpening& opening) {
  DisplayNode* display = nullptr;
  if (opening.navigator) {
    display = new NavDisplay(opening.document, opening.sheet, opening.navigator,
                             opening.startElement);
  } else {
    const uint32_t mode = static_cast<uint32_t>((opening.hostFlags & VM_VIEW_DISPLAY_MODE) >> 2);
    display = new DocDisplay(opening.document, opening.sheet, mode, opening.startElement);
  }
  display->Reformat();
  return display;
}

void Raise(VmWord window, VmWord event, VmWord a, VmWord b) {
  if (ViewHost* host = CurrentViewHost()) host->RaiseEvent(window, event, a, b);
}

}  // namespace

HostDocView* OpenDocViewInWindow(VmWord window, const DocViewOpening& opening) {
  // A value that is no window must not get a record.
  if (!wnd::IsWindow(window)) return nullptr;
  auto* view = new HostDocView(window, opening.hostFlags);
  view->SetPartner(opening.partner);
  if (!opening.document) return view;
  // Held across the host's events: a handler may close the view.
  view->AddRef();
  {
    ScopedOpeningWindow mark(window);
    DisplayNode* display = MakeDisplay(opening);
    if (opening.hostFlags & VM_VIEW_REPORT_START) {
      view->SetDisplayAt(nullptr, 0, false);
      view->SetDisplayAt(display, opening.position, false);
      // Nothing is placed before the first layout.
      Raise(window, VM_EV_VIEW_START_SET, 0, 0);
      view->Relayout();
      if (ViewSurface* surface = view->Surface()) surface->Show(1);
    } else {
      view->SetDisplayAt(display, opening.position, true);
    }
    view->ForgetReportedTop();
  }
  // A view closed or a window destroyed from the events above (even before the view took it)
  // was reported already (or has no window left to report).
  const bool closing = IsClosing(view) || IsClosing(view->Surface());
  if (view->Device() && !closing) Raise(window, VM_EV_VIEW_CHANGED, 0, 0);
  // Only the hold taken above left, or its teardown waiting: a handler closed the view.
  const bool closed = closing || view->UseCount() == 1;
  view->Release();
  return closed ? nullptr : view;
}

}  // namespace vm
