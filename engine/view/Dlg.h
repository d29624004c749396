// The controller of one of the engine's own dialogs, which fills its controls and reacts to its
// commands. Declared with what the engine context asks of it; the dialog code completes the
// class.
#pragma once

#include "api/Vellumat.h"

namespace vm {

// The template a controller names; the host may replace each by its own of the same name.
enum class DlgTemplateIndex : int {
  kInput = 0,
  kList = 1,
  kNote = 2,
  kLink = 3,
  kPrint = 4,
  kPrinterSetup = 5,
};

class Dlg {
 public:
  virtual ~Dlg() = default;

  virtual DlgTemplateIndex TemplateIndex() = 0;
  // The dialog window's handle; 0 before the window exists.
  virtual VmWord Window() = 0;
};

}  // namespace vm
