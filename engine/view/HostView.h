// What every view opened on a host window adds: the host's flag word, kept whole and answered
// unchanged, whichever bits the view derives its own flags from.
#pragma once

#include "api/Vellumat.h"

namespace vm {

// Bits of a host view flag word that views read beyond their derived flags.
inline constexpr VmWord kHostViewDisplayMode = 0x000C;   // the display's mode, bits 2-3
inline constexpr VmWord kHostViewReportsStart = 0x4000;  // event 27 before the first layout
inline constexpr VmWord kHostViewNoJumps = 0x8000;       // not reused as a jump target

class HostView {
 public:
  virtual ~HostView() = default;
  virtual VmWord HostFlags() const = 0;
  // Stores the word and applies what the view derives from it.
  virtual void SetHostFlags(VmWord flags) = 0;
};

}  // namespace vm
