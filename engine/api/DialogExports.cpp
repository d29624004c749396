// The engine's own dialogs a host asks for directly.
#include "VmExportBodies.h"
#include "context/HostContext.h"

namespace vm::exports {

// The owner is the host's window as given: the input dialog does not ask the context for one.
VmWord VmInputDialog(VmHWnd owner, const char* caption, const char* label, char* buffer) {
  HostContext* context = GetCurrentHost();
  const int result = context->RunDlg(static_cast<VmWord>(owner),
                                     context->NewInputDlg(caption, label, buffer));
  return static_cast<VmWord>(static_cast<intptr_t>(result));
}

}  // namespace vm::exports
