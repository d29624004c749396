// What the view module asks of the engine context above it: host events and the interface texts
// the host may have replaced. The engine context implements it; with no context started there is
// no host to tell and the built-in texts serve.
#pragma once

#include "api/Vellumat.h"

namespace vm {

class ViewHost {
 public:
  ViewHost() = default;
  ViewHost(const ViewHost&) = delete;
  ViewHost& operator=(const ViewHost&) = delete;
  virtual ~ViewHost() = default;

  // Raises host event `event` for the object; 0 when no handler answered.
  virtual VmWord RaiseEvent(VmWord object, VmWord event, VmWord a, VmWord b) = 0;
  // The caption of an unnamed list or document ("<untitled>" unless the host set its own).
  virtual const char* UntitledText() = 0;
};

// The engine context in use, as the views see it; none when no engine context is current.
ViewHost* CurrentViewHost();

}  // namespace vm
