// The installed printers, engine-wide. Placeholder: made at library load, freed at unload.
#pragma once

namespace vm {

class PrinterList {};

PrinterList* Printers();
void PrintersCreate();
void PrintersDestroy();

}  // namespace vm
