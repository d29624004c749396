// Where the printer list finds print queues and how a finished PDF reaches one. The process has
// one source: the print server's (CUPS) unless a test put another in its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/PrinterOptions.h"

namespace vm::print {

struct Destination {
  std::string name;  // the queue's name
  bool isDefault = false;
};

struct SubmitResult {
  int jobId = 0;  // 0: not submitted
  std::string error;
};

class PrinterSource {
 public:
  virtual ~PrinterSource() = default;
  // The queues the server offers, in its order; none when there is no server.
  virtual std::vector<Destination> Destinations() = 0;
  // The papers the queue offers, its default first; none when it cannot say.
  virtual std::vector<PaperSize> Papers(const std::string& queue) = 0;
  // Whether the queue prints across the paper unless told otherwise (its orientation default).
  virtual bool Landscape(const std::string& queue) { (void)queue; return false; }
  // Sends the PDF file as one job on the queue, titled as given, its document named
  // `documentName`. The file is read before the call returns; the caller removes it.
  virtual SubmitResult SubmitPdf(const std::string& queue, const std::string& title,
                                 const std::string& documentName, const std::string& pdfPath) = 0;
};

// The process's source: CUPS's, loaded on first use, unless replaced.
PrinterSource& Source();
// Puts `source` in place (none: back to CUPS's) and answers the one it replaced when that was
// not CUPS's. For tests.
std::unique_ptr<PrinterSource> ReplaceSource(std::unique_ptr<PrinterSource> source);

// Source().SubmitPdf with the document name print jobs carry.
SubmitResult SubmitPdf(const std::string& queue, const std::string& title, const std::string& pdfPath);

// The built-in printer that writes a PDF file: its device and driver names, and the file it
// writes unless told otherwise ($HOME/vellumat.pdf, else vellumat.pdf in the working folder).
inline constexpr const char* kPdfDevice = "PDF file";
inline constexpr const char* kPdfDriver = "vmpdf";
// The driver name a queue of the print server is listed under.
inline constexpr const char* kQueueDriver = "cups";
std::string DefaultPdfPath();

}  // namespace vm::print
