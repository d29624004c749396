// Host events: the library-wide table of event procedures and the engine's ways to raise events.
//
// A host registers one procedure per (object, event) pair, object 0 meaning any object. An event
// goes to the procedure registered for its exact object, else to the one for any object; with
// none the answer is 0, which always lets the engine do its default.
#pragma once

#include <forward_list>

#include "api/Vellumat.h"

namespace vm {

namespace sys {
class Cursor;
}

class EventTable {
 public:
  static constexpr int kChainCount = VM_EVENT_COUNT;

  EventTable() = default;
  EventTable(const EventTable&) = delete;
  EventTable& operator=(const EventTable&) = delete;

  // Replaces the registration for the object in place, or puts a new one at the chain's head.
  // Events outside 0 to 49 register nothing.
  void Register(VmWord object, VmWord event, VmEventProc handler, VmWord userData);
  // Calls the procedure for the exact object, else the one for any object; 0 when there is none.
  VmWord Dispatch(VmWord object, VmWord event, VmWord a, VmWord b);
  // Drops the object's registration in every chain.
  void RemoveObject(VmWord object);
  void Clear();
  // How many registrations the table holds.
  int Count() const;

 private:
  struct Entry {
    VmWord object;
    VmEventProc handler;
    VmWord userData;
  };
  // Newest first; at most one entry per object value.
  std::forward_list<Entry> chains_[kChainCount];
};

// The library-wide table; it lives from library load to unload.
EventTable& Events();
void EventsCreate();
void EventsDestroy();

// The host-event function of a started engine: events below 50 are dispatched; an event of 50
// or more removes the object's registrations and answers 0.
VmWord HostEventDispatch(VmWord object, VmWord event, VmWord a, VmWord b);

// Asks the host to set the cursor (VM_EV_SET_CURSOR with the address of {x, y, w, hit kind, h}).
// A non-zero answer is returned as it is; on 0 the engine sets the cursor itself and answers the
// previous cursor.
VmWord EngineSetCursor(VmWord window, VmWord x, VmWord y, VmWord w, VmWord hitKind, VmWord h,
                       const sys::Cursor* cursor);

}  // namespace vm
