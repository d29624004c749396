// What a view asks the engine context when the user asks to be shown something: a navigator
// entry's target, or an element's attributes. The host application hears of it first (through
// its events); otherwise the engine shows it its own way. With no context there is no one to ask.
#pragma once

#include <cstdint>

#include "api/Vellumat.h"
#include "core/ModuleHost.h"

namespace vm {

class DocView;
class ElemNode;
class SgmlDoc;

class ShowingHost : public ModuleHost {
 public:
  // A jump from a view on a host window (a navigator entry's title): the host hears it first
  // (VM_EV_NAV_ENTRY_ACTIVATED with both elements); non-zero when it took it.
  virtual int RaiseJumpEvent(VmWord window, SgmlDoc* document, ElemNode* element, ElemNode* target) {
    (void)window, (void)document, (void)element, (void)target;
    return 0;
  }
  // Shows the position of the document as the engine shows places: on behalf of the window
  // when it is not 0, else the engine's own way.
  virtual void ShowJumpTarget(VmWord window, SgmlDoc* document, ElemNode* element,
                              int32_t position) {
    (void)window, (void)document, (void)element, (void)position;
  }
  // Shows the element's attribute list: the host is asked first, else the engine's list dialog.
  virtual void ShowElementAttributes(DocView* view, SgmlDoc* document, ElemNode* element) {
    (void)view, (void)document, (void)element;
  }
};

// The current context's showing host; none when no engine context is current.
ShowingHost* CurrentShowingHost();

}  // namespace vm
