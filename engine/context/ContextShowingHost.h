// The engine context as the views' showing host: each question handed to the context's member
// of the same name (a host context asks the host first).
#pragma once

#include "view/ShowingHost.h"

namespace vm {

class EngineContext;

class ContextShowingHost final : public ShowingHost {
 public:
  explicit ContextShowingHost(EngineContext& context) : context_(context) {}

  int RaiseJumpEvent(VmWord window, SgmlDoc* document, ElemNode* element, ElemNode* target) override;
  void ShowJumpTarget(VmWord window, SgmlDoc* document, ElemNode* element,
                      int32_t position) override;
  void ShowElementAttributes(DocView* view, SgmlDoc* document, ElemNode* element) override;

 private:
  EngineContext& context_;
};

}  // namespace vm
