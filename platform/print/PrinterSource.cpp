// The process's printer source and the built-in PDF printer's defaults.
#include "print/PrinterSource.h"

#include <cstdlib>

#include "sys/Library.h"

namespace vm::print {

namespace {

constexpr const char* kCupsBackEndFile = "libvmplat_print_cups.so";

// libpaper's papers (its sizes rounded to whole points), those offered first before the rest.
const PaperSize kPapers[] = {{"A4", 595, 842}, {"Letter", 612, 792}, {"Legal", 612, 1008}, {"A3", 842, 1191},
                             {"A5", 420, 595}, {"Note", 612, 792}, {"Executive", 522, 756}, {"Halfletter", 396, 612},
                             {"Halfexecutive", 378, 522}, {"11x17", 792, 1224}, {"Statement", 396, 612},
                             {"Folio", 612, 936}, {"Quarto", 610, 780}, {"10x14", 720, 1008}, {"Ledger", 1224, 792},
                             {"Tabloid", 792, 1224}, {"A0", 2384, 3370}, {"A1", 1684, 2384}, {"A2", 1191, 1684},
                             {"A6", 298, 420}, {"A7", 210, 298}, {"A8", 147, 210}, {"A9", 105, 147},
                             {"A10", 74, 105}, {"B0", 2835, 4008}, {"B1", 2004, 2835}, {"B2", 1417, 2004},
                             {"B3", 1001, 1417}, {"B4", 709, 1001}, {"B5", 499, 709}, {"B6", 354, 499},
                             {"B7", 249, 354}, {"B8", 176, 249}, {"B9", 125, 176}, {"B10", 88, 125},
                             {"C2", 1298, 1837}, {"C3", 918, 1298}, {"C4", 649, 918}, {"C5", 459, 649},
                             {"C6", 323, 459}, {"C7", 230, 323}, {"C8", 162, 230}, {"DL", 312, 624},
                             {"Comm10", 297, 684}, {"Monarch", 279, 540}, {"ArchE", 2592, 3456},
                             {"ArchD", 1728, 2592}, {"ArchC", 1296, 1728}, {"ArchB", 864, 1296}, {"ArchA", 648, 864},
                             {"Flsa", 612, 936}, {"Flse", 612, 936}, {"Csheet", 1224, 1584}, {"Dsheet", 1584, 2448},
                             {"Esheet", 2448, 3168}};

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
