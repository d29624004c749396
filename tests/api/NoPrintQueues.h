// A print server with no queues: the engine's printer list then holds WIN.INI's printers, the PDF
// printer and what a test selects, the same on every machine.
#pragma once

#include <string>
#include <vector>

#include "print/PrinterSource.h"

namespace vm::test {

class NoPrintQueues : public print::PrinterSource {
 public:
  std::vector<print::Destination> Destinations() override { return {}; }
  std::vector<print::PaperSize> Papers(const std::string&) override { return {}; }
  print::SubmitResult SubmitPdf(const std::string&, const std::string&, const std::string&,
                                const std::string&) override {
    return {0, "no server"};
  }
};

}  // namespace vm::test
