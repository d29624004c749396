// What layout asks the host: the texts of the "G" escape of generated text, and the visibility
// of elements whose style asks.
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/HostTextRequests.h"
#include "layout/CurrentView.h"
#include "layout/LayoutView.h"
#include "sgml/model/Entity.h"
#include "sgml/model/TextMark.h"

namespace vm {

namespace {

// The host's answer copied; handed back when the host lent it.
std::optional<std::string> TakeAnswer(HostContext& context, VmWord answer,
                                      const VmTextRequestRecord& record) {
  // A zero answer is no text, which differs from an empty string: that comes back as a present but
  // empty value. The give-back word is not looked at for a zero answer.
  if (!answer) return std::nullopt;
  // Copying first keeps the result independent of the host's memory, which may be gone after the
  // return event.
  std::string copy = reinterpret_cast<const char*>(answer);
  if (record.giveBack) context.RaiseEvent(0, VM_EV_TEXT_RETURNED, answer, 0);
  return copy;
}

}  // namespace

std::optional<std::string> RequestElementText(HostContext& context, VmWord object, SgmlDoc* document,
                                              ElemNode* element, const char* key) {
  if (!element) return std::nullopt;
  // The give-back word starts at 0, so an answer counts as lent only if the host sets the word
  // during the event. For that reason TakeAnswer reads the record after the event.
  VmTextRequestRecord record{reinterpret_cast<VmWord>(key), 0};
  VmWord answer = 0;
  {
    // The handle lives only for the event: the host must not keep it.
    HandleRegistry& handles = context.Handles();
    ScopedHandle tag(handles, handles.RegisterTag(document, element));
    answer = context.RaiseEvent(object, VM_EV_ELEMENT_TEXT, static_cast<VmWord>(tag.Handle()),
                                reinterpret_cast<VmWord>(&record));
  }
  return TakeAnswer(context, answer, record);
}

std::optional<std::string> RequestEntityText(HostContext& context, VmWord object, TextMark* mark,
                                             const char* key) {
  // The kind test guards the cast: only an entity reference mark may be read as EntityRefMark. A
  // null mark, another kind or an unset entity all leave entity null, and the function then
  // returns without raising an event.
  Entity* entity = mark && mark->Kind() == TextMark::kEntityRef
                       ? static_cast<EntityRefMark*>(mark)->GetEntity()
                       : nullptr;
  ExtId* entityId = entity ? entity->GetExtId() : nullptr;
  if (!entityId) return std::nullopt;
  VmTextRequestRecord record{reinterpret_cast<VmWord>(key), 0};
  VmWord answer = 0;
  {
    HandleRegistry& handles = context.Handles();
    ScopedHandle ent(handles, handles.RegisterEnt(entityId));
    answer = context.RaiseEvent(object, VM_EV_ENTITY_TEXT, static_cast<VmWord>(ent.Handle()),
                                reinterpret_cast<VmWord>(&record));
  }
  return TakeAnswer(context, answer, record);
}

// Object 0 ties the request to no window; callers that have one use RequestElementText directly.
std::optional<std::string> HostContext::HostElementText(SgmlDoc* document, ElemNode* element,
                                                        const char* key) {
  return RequestElementText(*this, 0, document, element, key);
}

std::optional<std::string> HostContext::HostEntityText(TextMark* mark, const char* key) {
  return RequestEntityText(*this, 0, mark, key);
}

// Without an element the result is 0 and no event is raised, so callers cannot tell this from a
// host that answered 0.
int HostContext::QueryElementStyle(SgmlDoc* document, ElemNode* element) {
  if (!element) return 0;
  LayoutView* view = CurrentView();
  // With no current view the event is still raised, for window 0.
  VmWord window = view ? view->Window() : 0;
  // The handle lives to the end of the function, so it is still registered while the return
  // expression raises the event.
  ScopedHandle tag(*handles_, handles_->RegisterTag(document, element));
  return static_cast<int>(
      RaiseEvent(window, VM_EV_ELEMENT_VISIBILITY, static_cast<VmWord>(tag.Handle()), 0));
}

}  // namespace vm
