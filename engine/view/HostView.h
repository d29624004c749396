// What every view opened on a host window adds: the host's flag word (VM_VIEW_... of the public
// header), kept whole and answered unchanged, whichever bits the view derives its own flags from.
#pragma once

#include "api/Vellumat.h"

namespace vm {

class HostView {
 public:
  virtual ~HostView() = default;
  virtual VmWord HostFlags() const = 0;
  // Stores the word and applies what the view derives from it.
  virtual void SetHostFlags(VmWord flags) = 0;
};

}  // namespace vm
