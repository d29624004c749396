// Host-event table and dispatch.
#include "context/EventTable.h"

#include <memory>

#include "context/HostContext.h"
#include "core/EntryGuard.h"
#include "wnd/Cursor.h"

namespace vm {

namespace {

// Keeps the host's procedures in one chain per event number and calls the one that fits an event's
// object. Registering overwrites the object's entry if it has one, so a search can stop at its
// first match. The table sits in a static slot that is empty before EventsCreate and after
// EventsDestroy, so Events and HostEventDispatch may be used only between the two.
bool IsRegistrable(VmWord event) { return event >= 0 && event < EventTable::kChainCount; }

std::unique_ptr<EventTable>& TableSlot() {
  static std::unique_ptr<EventTable> table;
  return table;
}

}  // namespace

void EventTable::Register(VmWord object, VmWord event, VmEventProc handler, VmWord userData) {
  if (!IsRegistrable(event)) return;
  auto& chain = chains_[event];
  for (Entry& entry : chain) {
    if (entry.object == object) {
      entry.handler = handler;
      entry.userData = userData;
      return;
    }
  }
  chain.push_front(Entry{object, handler, userData});
}

VmWord EventTable::Dispatch(VmWord object, VmWord event, VmWord a, VmWord b) {
  if (!IsRegistrable(event)) return 0;
  const Entry* found = nullptr;
  for (const Entry& entry : chains_[event]) {
    if (entry.object == object) {
      found = &entry;
      break;
    }
  }
  // For object 0 the first search already looked for the general entry.
  if (!found && object != 0) {
    for (const Entry& entry : chains_[event]) {
      if (entry.object == 0) {
        found = &entry;
        break;
      }
    }
  }
  // An exact entry with a null handler answers 0 here without trying the object 0 entry, so it
  // silences the general procedure for that one object.
  if (!found || !found->handler) return 0;
  // The procedure may register, replace or remove entries (its own included) while it runs,
  // so nothing of the entry is read after the call.
  VmEventProc handler = found->handler;
  VmWord userData = found->userData;
  return CallHostProcedure(handler, object, event, a, b, userData);
}

void EventTable::RemoveObject(VmWord object) {
  for (auto& chain : chains_)
    chain.remove_if([object](const Entry& e) { return e.object == object; });
}

void EventTable::Clear() {
  for (auto& chain : chains_) chain.clear();
}

int EventTable::Count() const {
  int count = 0;
  for (const auto& chain : chains_)
    for ([[maybe_unused]] const Entry& entry : chain) ++count;
  return count;
}

EventTable& Events() { return *TableSlot(); }

void EventsCreate() { TableSlot() = std::make_unique<EventTable>(); }

void EventsDestroy() { TableSlot().reset(); }

VmWord HostEventDispatch(VmWord object, VmWord event, VmWord a, VmWord b) {
  if (event >= VM_EV_WINDOW_DESTROYED) {
    Events().RemoveObject(object);
    return 0;
  }
  return Events().Dispatch(object, event, a, b);
}

VmWord EngineSetCursor(VmWord window, VmWord x, VmWord y, VmWord w, VmWord hitKind,
                       VmWord h, const sys::Cursor* cursor) {
  VmCursorRequest request{x, y, w, hitKind, h};
  // The host gets the address of a local, so the request can be read only while this call runs.
  VmWord answer = RaiseHostEvent(window, VM_EV_SET_CURSOR, reinterpret_cast<VmWord>(&request), 0);
  if (answer != 0) return answer;
  return reinterpret_cast<VmWord>(wnd::SetCursor(cursor));
}

}  // namespace vm
