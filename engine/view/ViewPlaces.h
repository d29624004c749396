// What a document view asks of the engine context when it follows a link or shows a place: the
// extended-pointer language, the engine's two ways of showing a range (its own views, or on a
// host window's behalf), and the host events whose arguments are handles (made for the event and
// unlocked after it), and an element's attribute list. The context answers it as Host(HostKind::kViewPlaces); with none, links go
// nowhere and events answer 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/Vellumat.h"
#include "core/ModuleHost.h"

namespace vm {

class DocView;
class ElemNode;
class SgmlDoc;
class TextMark;

// A text range [start, end) an extended pointer gives.
struct PointerRange {
  int32_t start = 0;
  int32_t end = 0;
};

class ViewPlaces : public ModuleHost {
 public:
  // The range of the extended pointer in the target, evaluated from `here` (none: from the
  // target's root), relative to `ditto` when given; false when it does not resolve.
  virtual bool EvalPointer(SgmlDoc* target, ElemNode* here, const char* pointer,
                           const PointerRange* ditto, PointerRange* range) = 0;
  // Shows [position, position + length) of the target in the engine's views, from the origin.
  virtual void ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* target,
                         int32_t position, int32_t length, int flags) = 0;
  // The same on behalf of a host window (the host is asked for the window first).
  virtual int ShowRangeInView(VmWord window, SgmlDoc* originDoc, ElemNode* originElem,
                              SgmlDoc* target, int32_t position, int32_t length, int flags,
                              VmWord mode) = 0;
  // The event to the window with the element as an HTAG in a and b as given; 0 without a host.
  virtual VmWord RaiseTagEvent(VmWord window, VmWord event, SgmlDoc* document, ElemNode* element,
                               VmWord b) = 0;
  // VM_EV_SHOW_TARGET: the element as an HTAG and a VmShowTargetRecord with the target as an HDOC.
  virtual VmWord RaiseShowTargetEvent(VmWord window, SgmlDoc* document, ElemNode* element,
                                      SgmlDoc* target, int32_t position, int32_t length) = 0;
  // VM_EV_NAV_ENTRY_ACTIVATED: a navigator entry and its title as HTAGs; non-zero when the host
  // took the jump, 0 without a host.
  virtual VmWord RaiseJumpEvent(VmWord window, SgmlDoc* document, ElemNode* element, ElemNode* target) = 0;
  // An element's attribute list: the host is asked first, else the engine's list dialog.
  virtual void ShowElementAttributes(DocView* view, SgmlDoc* document, ElemNode* element) = 0;
  // The host's text for the "G" escape of generated text, asked with the window as the event's
  // object (VM_EV_ELEMENT_TEXT, VM_EV_ENTITY_TEXT); none without a host.
  virtual std::optional<std::string> AskElementText(VmWord window, SgmlDoc* document, ElemNode* element,
                                                    const char* key) = 0;
  virtual std::optional<std::string> AskEntityText(VmWord window, TextMark* mark, const char* key) = 0;
};

// The current context's answer, or none.
ViewPlaces* CurrentViewPlaces();

}  // namespace vm
