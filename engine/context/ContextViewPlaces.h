// The engine context as a view that shows places sees it: the engine's views, or with a host
// context the host's windows and events (handles made for each event and unlocked after it).
#pragma once

#include "view/ViewPlaces.h"

namespace vm {

class EngineContext;

class ContextViewPlaces final : public ViewPlaces {
 public:
  explicit ContextViewPlaces(EngineContext& context) : context_(context) {}

  // The extended pointer evaluated from the target's root; ditto is the place of exactly that
  // range (an element, else a text gap starting there).
  bool EvalPointer(SgmlDoc* target, ElemNode* here, const char* pointer, const PointerRange* ditto,
                   PointerRange* range) override;
  void ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* target, int32_t position,
                 int32_t length, int flags) override;
  // Without a host context: ShowRange.
  int ShowRangeInView(VmWord window, SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* target,
                      int32_t position, int32_t length, int flags, VmWord mode) override;
  VmWord RaiseTagEvent(VmWord window, VmWord event, SgmlDoc* document, ElemNode* element,
                       VmWord b) override;
  VmWord RaiseShowTargetEvent(VmWord window, SgmlDoc* document, ElemNode* element, SgmlDoc* target,
                              int32_t position, int32_t length) override;
  VmWord RaiseJumpEvent(VmWord window, SgmlDoc* document, ElemNode* element, ElemNode* target) override;
  void ShowElementAttributes(DocView* view, SgmlDoc* document, ElemNode* element) override;
  std::optional<std::string> AskElementText(VmWord window, SgmlDoc* document, ElemNode* element,
                                            const char* key) override;
  std::optional<std::string> AskEntityText(VmWord window, TextMark* mark, const char* key) override;

 private:
  EngineContext& context_;
};

}  // namespace vm
