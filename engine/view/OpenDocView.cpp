// Opening a document in a host window.
#include "view/OpenDocView.h"

#include <algorithm>
#include <vector>

#include "core/Reentry.h"
#include "layout/DocDisplay.h"
#include "layout/NavDisplay.h"
#include "layout/OpeningWindow.h"
#include "sgml/model/SgmlDoc.h"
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

// An open under way: its display is made (and the host asked) before the view shows the
// document, so closing the document's views cannot find it there.
struct Opening {
  const SgmlDoc* document;
  bool viewsClosed = false;
};
std::vector<Opening*> openings;

class ListedOpening {
 public:
  explicit ListedOpening(Opening& opening) : opening_(opening) { openings.push_back(&opening_); }
  ~ListedOpening() { openings.erase(std::find(openings.begin(), openings.end(), &opening_)); }
  ListedOpening(const ListedOpening&) = delete;
  ListedOpening& operator=(const ListedOpening&) = delete;

 private:
  Opening& opening_;
};

}  // namespace

void EmptyOpeningViewsOf(const SgmlDoc* document) {
  for (Opening* opening : openings)
    if (opening->document == document) opening->viewsClosed = true;
}

HostDocView* OpenDocViewInWindow(VmWord window, const DocViewOpening& opening) {
  // A value that is no window must not get a record.
  if (!wnd::IsWindow(window)) return nullptr;
  // Listed before the view replaces the window's last one, whose going tells the host.
  Opening listed{opening.document};
  ListedOpening listing(listed);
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
  // The document's views closed from the events above leave this one empty too; its document
  // unloaded meanwhile takes it with its other views when the outermost frame returns.
  if (listed.viewsClosed && !IsClosing(view)) view->SetDisplayAt(nullptr, 0, false);
  // A view closed or a window destroyed from the events above (even before the view took it)
  // was reported already (or has no window left to report).
  const bool closing = IsClosing(view) || IsClosing(view->Surface()) || listed.viewsClosed ||
                       IsClosing(opening.document);
  if (view->Device() && !closing) Raise(window, VM_EV_VIEW_CHANGED, 0, 0);
  // Only the hold taken above left, or its teardown waiting: a handler closed the view.
  const bool closed = closing || view->UseCount() == 1;
  view->Release();
  return closed ? nullptr : view;
}

}  // namespace vm
