// Placeholder printer list.
#include "view/PrinterList.h"

#include <memory>

namespace vm {

namespace {

std::unique_ptr<PrinterList>& ListSlot() {
  static std::unique_ptr<PrinterList> list;
  return list;
}

}  // namespace

PrinterList* Printers() { return ListSlot().get(); }
void PrintersCreate() { ListSlot() = std::make_unique<PrinterList>(); }
void PrintersDestroy() { ListSlot().reset(); }

}  // namespace vm
