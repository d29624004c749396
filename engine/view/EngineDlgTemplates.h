// The engine's own dialog templates, as data the library's module carries by name ("DlgInput",
// "DlgList", "DlgNote", "DlgLink"); places are in dialog units.
#pragma once

#include <vector>

#include "sys/DialogTemplate.h"

namespace vm {

std::vector<sys::DialogTemplate> EngineDialogTemplates();

}  // namespace vm
