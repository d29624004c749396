// The process's printer source and the built-in PDF printer's defaults.
#include "print/PrinterSource.h"

#include <cstdlib>

#include "sys/Library.h"

namespace vm::print {

namespace {

constexpr const char* kCupsBackEndFile = "libvmplat_print_cups.so";

const PaperSize kPapers[] = {{"A4", 595, 842}, {"Letter", 612, 792}, {"Legal", 612, 1008}, {"A3", 842, 1191},
                             {"A5", 420, 595}};

// Answers no queue and submits nothing: the source when the CUPS back end cannot be loaded.
class NoServer : public PrinterSource {
 public:
  std::vector<Destination> Destinations() override { return {}; }
  std::vector<PaperSize> Papers(const std::string&) override { return {}; }
  SubmitResult SubmitPdf(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {0, "no print server"};
  }
};

// libcups and what it draws in (TLS, name service, Kerberos) stay out of every process that never
// asks for a queue: the back end is loaded beside the layer on first use and never closed.
PrinterSource* LoadCups() {
  auto entry = reinterpret_cast<PrinterSource* (*)()>(sys::LoadBackEndEntry(
      reinterpret_cast<const void*>(&LoadCups), kCupsBackEndFile, "VmPrintCupsSource", "vmplat_print"));
  return entry ? entry() : nullptr;
}

PrinterSource& CupsSource() {
  static PrinterSource* const source = [] {
    PrinterSource* loaded = LoadCups();
    static NoServer none;
    return loaded ? loaded : static_cast<PrinterSource*>(&none);
  }();
  return *source;
}

std::unique_ptr<PrinterSource>& Replacement() {
  static std::unique_ptr<PrinterSource> replacement;
  return replacement;
}

}  // namespace

const PaperSize* PdfPapers(int& count) {
  count = static_cast<int>(sizeof kPapers / sizeof kPapers[0]);
  return kPapers;
}

PrinterSource& Source() { return Replacement() ? *Replacement() : CupsSource(); }

std::unique_ptr<PrinterSource> ReplaceSource(std::unique_ptr<PrinterSource> source) {
  std::unique_ptr<PrinterSource> previous = std::move(Replacement());
  Replacement() = std::move(source);
  return previous;
}

SubmitResult SubmitPdf(const std::string& queue, const std::string& title, const std::string& pdfPath) {
  return Source().SubmitPdf(queue, title, "SGML Document", pdfPath);
}

std::string DefaultPdfPath() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) + "/vellumat.pdf" : std::string("vellumat.pdf");
}

}  // namespace vm::print
