// The engine context as a view that shows places sees it.
#include "context/ContextViewPlaces.h"

#include <optional>

#include "context/EngineContext.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/HostTextRequests.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "web/TeiPointer.h"
#include "web/TreeCursor.h"

namespace vm {

namespace {

// The host context when this context is one.
HostContext* HostOf(EngineContext& context) {
  // The current host may be a different context from the one asked; only when both are the same
  // object may its windows and handles be used.
  HostContext* host = GetCurrentHost();
  return host && static_cast<EngineContext*>(host) == &context ? host : nullptr;
}

// The place a range names: the innermost element of exactly that range, else the text gap that
// starts where it does, else the innermost element holding its start.
TreeCursor CursorForRange(SgmlDoc* document, const PointerRange& range) {
  ElemNode* holder = document->ElemAt(range.start);
  // The walk goes outward from the start, so when a parent and child share one range the child is
  // found first.
  for (ElemNode* e = holder; e; e = e->Parent()) {
    if (e->Start() == static_cast<uint32_t>(range.start) && e->End() == static_cast<uint32_t>(range.end))
      return TreeCursor(document, e);
  }
  TreeCursor cursor(document, holder);
  // Gaps are looked for only among the holder's direct children; a holder without children has
  // none to walk.
  if (holder && holder->FirstChild() && cursor.MoveDown()) {
    do {
      // Only the start is compared. With gaps starting at 100 and 140, a range starting at 140
      // gives the second gap, while one starting at 120 matches neither and falls back to the
      // holder.
      if (cursor.OnGap() && cursor.StartOffset() == range.start) return cursor;
    } while (cursor.MoveNext());
  }
  // The walk has moved the first cursor away from the holder, so a fresh one is made.
  return TreeCursor(document, holder);
}

}  // namespace

bool ContextViewPlaces::EvalPointer(SgmlDoc* target, ElemNode* here, const char* pointer,
                                    const PointerRange* ditto, PointerRange* range) {
  // On every failure the caller's range is left untouched; it is written only after the pointer
  // has been evaluated.
  if (!target || !target->Root() || !pointer || !range) return false;
  // Declared outside the condition because the evaluation below takes a pointer to it; it stays
  // empty when no ditto is given.
  std::optional<TreeCursor> dittoPlace;
  if (ditto) dittoPlace.emplace(CursorForRange(target, *ditto));
  TreeCursor cursor(target, nullptr);
  if (!EvalTeiPointer(cursor, pointer, here, ditto ? &*dittoPlace : nullptr)) return false;
  // The cursor reports 64-bit offsets, which are narrowed to the 32-bit fields of the range.
  int64_t start = 0, end = 0;
  cursor.GetRange(start, end);
  range->start = static_cast<int32_t>(start);
  range->end = static_cast<int32_t>(end);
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
  // The window and mode matter only to a host, so they are dropped here, and the result is reduced
  // to 1 or 0.
  return context_.ShowRange(originDoc, originElem, target, position, length, flags) ? 1 : 0;
}

VmWord ContextViewPlaces::RaiseTagEvent(VmWord window, VmWord event, SgmlDoc* document,
                                        ElemNode* element, VmWord b) {
  HostContext* host = HostOf(context_);
  // Events go to a host's window: without a host or a window nothing is registered and the answer
  // is 0.
  if (!host || !window) return 0;
  HandleRegistry& handles = host->Handles();
  // A missing document or element gives handle 0, and the event is still raised. The scoped handle
  // lasts until RaiseEvent has returned.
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
  // The record lives on this stack frame, so its address is good only during the event. Position
  // 500 and length 20 arrive as the document handle, 500, 20.
  VmShowTargetRecord record{doc.Handle(), static_cast<VmWord>(position), static_cast<VmWord>(length)};
  return host->RaiseEvent(window, VM_EV_SHOW_TARGET, tag.Handle(), reinterpret_cast<VmWord>(&record));
}

VmWord ContextViewPlaces::RaiseJumpEvent(VmWord window, SgmlDoc* document, ElemNode* element,
                                         ElemNode* target) {
  HostContext* host = HostOf(context_);
  // Unlike the other events this one insists on a document, because both the entry and its target
  // are registered against it.
  if (!host || !window || !document) return 0;
  HandleRegistry& handles = host->Handles();
  ScopedHandle entry(handles, element ? handles.RegisterTag(document, element) : 0);
  ScopedHandle title(handles, target ? handles.RegisterTag(document, target) : 0);
  // Whatever nonzero answer the host gives is reduced to 1.
  return host->RaiseEvent(window, VM_EV_NAV_ENTRY_ACTIVATED, entry.Handle(), title.Handle()) != 0 ? 1 : 0;
}

void ContextViewPlaces::ShowElementAttributes(DocView* view, SgmlDoc* document, ElemNode* element) {
  context_.ShowElementAttributes(view, document, element);
}

std::optional<std::string> ContextViewPlaces::AskElementText(VmWord window, SgmlDoc* document,
                                                             ElemNode* element, const char* key) {
  HostContext* host = HostOf(context_);
  // Without a host the answer is nullopt, which a caller can tell from an empty text.
  return host ? RequestElementText(*host, window, document, element, key) : std::nullopt;
}

std::optional<std::string> ContextViewPlaces::AskEntityText(VmWord window, TextMark* mark, const char* key) {
  HostContext* host = HostOf(context_);
  return host ? RequestEntityText(*host, window, mark, key) : std::nullopt;
}

}  // namespace vm
