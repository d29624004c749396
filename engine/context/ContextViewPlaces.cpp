// The engine context as a view that shows places sees it.
#include "context/ContextViewPlaces.h"

#include <cctype>
#include <string>

#include "context/EngineContext.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

// The host context when this context is one.
HostContext* HostOf(EngineContext& context) {
  HostContext* host = GetCurrentHost();
  return host && static_cast<EngineContext*>(host) == &context ? host : nullptr;
}

void SkipBlanks(const char*& p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
}

// "ID (name)", the word in any case, blanks anywhere between the parts.
bool ReadIdPointer(const char* pointer, std::string* name) {
  if (!pointer) return false;
  const char* p = pointer;
  SkipBlanks(p);
  if (std::toupper(static_cast<unsigned char>(p[0])) != 'I' ||
      std::toupper(static_cast<unsigned char>(p[1])) != 'D')
    return false;
  p += 2;
  SkipBlanks(p);
  if (*p++ != '(') return false;
  SkipBlanks(p);
  const char* start = p;
  while (*p && *p != ')' && *p != ' ' && *p != '\t') ++p;
  name->assign(start, p);
  SkipBlanks(p);
  if (*p++ != ')' || name->empty()) return false;
  SkipBlanks(p);
  return *p == '\0';
}

}  // namespace

bool ContextViewPlaces::EvalPointer(SgmlDoc* target, ElemNode* here, const char* pointer,
                                    const PointerRange* ditto, PointerRange* range) {
  (void)here, (void)ditto;
  std::string name;
  if (!target || !range || !ReadIdPointer(pointer, &name)) return false;
  ElemNode* element = target->FindById(name.c_str());
  if (!element) {
    // Names of the reference concrete syntax are kept in upper case.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    element = target->FindById(name.c_str());
  }
  if (!element) return false;
  range->start = static_cast<int32_t>(element->Start());
  range->end = static_cast<int32_t>(element->End());
  return true;
}

void ContextViewPlaces::ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* target,
                                  int32_t position, int32_t length, int flags) {
  if (target) context_.ShowRange(originDoc, originElem, target, position, length, flags);
}

int ContextViewPlaces::ShowRangeInView(VmWord window, SgmlDoc* originDoc, ElemNode* originElem,
                                       SgmlDoc* target, int32_t position, int32_t length, int flags,
                                       VmWord mode) {
  if (!target) return 0;
  if (HostContext* host = HostOf(context_))
    return host->ShowRangeInView(window, originDoc, originElem, target, position, length, flags, mode);
  return context_.ShowRange(originDoc, originElem, target, position, length, flags) ? 1 : 0;
}

VmWord ContextViewPlaces::RaiseTagEvent(VmWord window, VmWord event, SgmlDoc* document,
                                        ElemNode* element, VmWord b) {
  HostContext* host = HostOf(context_);
  if (!host || !window) return 0;
  HandleRegistry& handles = host->Handles();
  ScopedHandle tag(handles, document && element ? handles.RegisterTag(document, element) : 0);
  return host->RaiseEvent(window, event, tag.Handle(), b);
}

VmWord ContextViewPlaces::RaiseShowTargetEvent(VmWord window, SgmlDoc* document, ElemNode* element,
                                               SgmlDoc* target, int32_t position, int32_t length) {
  HostContext* host = HostOf(context_);
  if (!host || !window) return 0;
  HandleRegistry& handles = host->Handles();
  ScopedHandle tag(handles, document && element ? handles.RegisterTag(document, element) : 0);
  ScopedHandle doc(handles, target ? handles.RegisterDoc(target) : 0);
  VmShowTargetRecord record{doc.Handle(), static_cast<VmWord>(position), static_cast<VmWord>(length)};
  return host->RaiseEvent(window, VM_EV_SHOW_TARGET, tag.Handle(), reinterpret_cast<VmWord>(&record));
}

VmWord ContextViewPlaces::RaiseJumpEvent(VmWord window, SgmlDoc* document, ElemNode* element,
                                         ElemNode* target) {
  HostContext* host = HostOf(context_);
  if (!host || !window || !document) return 0;
  HandleRegistry& handles = host->Handles();
  ScopedHandle entry(handles, element ? handles.RegisterTag(document, element) : 0);
  ScopedHandle title(handles, target ? handles.RegisterTag(document, target) : 0);
  return host->RaiseEvent(window, VM_EV_NAV_ENTRY_ACTIVATED, entry.Handle(), title.Handle()) != 0 ? 1 : 0;
}

void ContextViewPlaces::ShowElementAttributes(DocView* view, SgmlDoc* document, ElemNode* element) {
  context_.ShowElementAttributes(view, document, element);
}

}  // namespace vm
