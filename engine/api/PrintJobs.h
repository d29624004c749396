// Print jobs built from the host's handles.
#pragma once

#include <cstdint>

#include "api/Vellumat.h"
#include "view/PrintLoop.h"

namespace vm {

class PrintJob;

// The print settings from the flag word, then a formatted job of the document with the style
// sheet (the handle's, else the document's first, else the default one), the navigator (1: the
// document's first) and a copy of the tag set's ranges (none, or a set of another document: the
// whole document). None, with the settings still taken, when the document handle names no
// document. The job comes with one use for the caller.
PrintJob* BuildPrintJob(VmHDoc doc, VmHTagSet tagSet, VmHSsh ssh, VmHNav nav, uint32_t flags);

// What a print run under the current engine shows: its progress box, its owner and the band fonts.
PrintRun CurrentPrintRun(VmWord owner);

}  // namespace vm
