// vmtool printers
//
// Lists the engine's printers as its printer boxes show them ("DEVICE on PORT"), one a line in
// list order, the current one marked "*" in front, then the current one's "DEVICE,DRIVER,PORT"
// (the text that selects it). Exit codes: 2 usage, 1 standard output failed.
#include "PrintersCommand.h"

#include <cstdio>

#include "view/PrinterList.h"

namespace vmtool {

int RunPrintersCommand(int argc, char**) {
  if (argc != 0) {
    std::fputs("usage: vmtool printers\n", stderr);
    return 2;
  }
  vm::PrinterList* printers = vm::Printers();
  if (!printers) return 1;
  for (const auto& entry : printers->Entries())
    std::printf("%s%s\n", entry.get() == printers->Current() ? "*" : " ", entry->Label().c_str());
  if (const vm::PrinterEntry* current = printers->Current())
    std::printf("current %s,%s,%s\n", current->device.c_str(), current->driver.c_str(), current->port.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace vmtool
