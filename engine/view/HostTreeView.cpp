// The tree view on a host window.
#include "view/HostTreeView.h"

#include "sgml/model/ElemNode.h"
#include "view/HostWnd.h"
#include "view/ViewHost.h"
#include "view/ViewPlaces.h"
#include "view/WindowMap.h"

namespace vm {

namespace {

HostWnd* BindWindow(wnd::WindowHandle window, VmWord hostFlags) {
  ViewHost* host = CurrentViewHost();
  WindowMap* windows = host ? host->WindowRegistry() : nullptr;
  HostWnd* record = windows ? windows->FindOrCreate(window, HostTreeView::kWindowFlags, 1) : nullptr;
  if (record) record->ApplyScrollStyle(hostFlags);
  return record;
}

}  // namespace

HostTreeView::HostTreeView(wnd::WindowHandle window, SgmlDoc* document, ElemNode* element,
                           VmWord mode, VmWord hostFlags)
    : TreeView(BindWindow(window, hostFlags), document),
      window_(static_cast<VmWord>(window)),
      mode_(mode),
      hostFlags_(hostFlags) {
  if (element) ShowElement(element);
}

void HostTreeView::OnSelect(ElemNode* element) {
  ViewPlaces* places = CurrentViewPlaces();
  if (!places) return;
  // The host's handlers may close the window: the view stays until the call is over.
  AddRef();
  places->ShowRangeInView(window_, Document(), element, Document(),
                          static_cast<int32_t>(element->Start()),
                          static_cast<int32_t>(element->End() - element->Start()), 0, 0);
  Release();
}

}  // namespace vm
