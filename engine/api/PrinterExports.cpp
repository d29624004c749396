// The printer the engine prints on, chosen and named by the host.
#include <string>

#include "api/HostCopy.h"
#include "VmExportBodies.h"
#include "view/PrinterList.h"

namespace vm::exports {

// A text that cannot be used changes nothing; the answer is 1 either way.
VmWord VmSelectPrinter(const char* printer) {
  if (PrinterList* printers = Printers()) printers->SelectPrinter(printer);
  return 1;
}

// "DEVICE,DRIVER,PORT" of the current printer, however long, cut to the buffer.
char* VmGetPrinterName(char* buffer, VmWord size) {
  PrinterList* printers = Printers();
  const PrinterEntry* current = printers ? printers->Current() : nullptr;
  if (!current) return nullptr;
  return CopyToHostBuffer(current->device + "," + current->driver + "," + current->port, buffer, size);
}

}  // namespace vm::exports
