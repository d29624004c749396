// Each question of the showing host, handed to the engine context.
#include "context/ContextShowingHost.h"

#include "context/EngineContext.h"

namespace vm {

// Takes a view's jumps and attribute requests to the context. The jump event returns the context's
// answer unchanged, while the two showing calls report nothing back, so a view cannot learn from
// them whether anything appeared.
int ContextShowingHost::RaiseJumpEvent(VmWord window, SgmlDoc* document, ElemNode* element,
                                       ElemNode* target) {
  return context_.RaiseJumpEvent(window, document, element, target);
}
void ContextShowingHost::ShowJumpTarget(VmWord window, SgmlDoc* document, ElemNode* element,
                                        int32_t position) {
  context_.ShowJumpTarget(window, document, element, position);
}
void ContextShowingHost::ShowElementAttributes(DocView* view, SgmlDoc* document,
                                               ElemNode* element) {
  context_.ShowElementAttributes(view, document, element);
}

}  // namespace vm
