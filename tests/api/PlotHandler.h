// The host's notation handler for the PLOT pictures of the re-entry tests' documents: the
// procedures given, each in its slot of the handler record, and the rule that sends every PLOT
// entity to it.
#pragma once

#include <initializer_list>
#include <vector>

#include "api/Vellumat.h"

namespace vm::test {

// One procedure of the record, by its slot (VM_NH_CREATE_FOR_ENTITY, VM_NH_DESTROY, ...).
struct PlotProcedure {
  template <typename Result, typename... Args>
  PlotProcedure(int slot, Result (*procedure)(Args...))
      : slot(slot), address(reinterpret_cast<VmWord>(procedure)) {}
  int slot;
  VmWord address;
};

// The engine keeps a copy of the record.
inline void RegisterPlotHandler(std::initializer_list<PlotProcedure> procedures) {
  std::vector<VmWord> record(VM_NOTATION_HANDLER_WORDS, 0);
  record[VM_NH_FORMAT] = reinterpret_cast<VmWord>("PLOT");
  for (const PlotProcedure& procedure : procedures) record[procedure.slot] = procedure.address;
  VmRegisterNotationHandler(record.data());
  const char* const any = reinterpret_cast<const char*>(1);
  VmSetNotationRule("PLOT", "PLOT", any, any);
}

}  // namespace vm::test
