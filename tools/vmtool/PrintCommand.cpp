// vmtool print [--catalog FILE]... [--entityrc FILE] [--nav FILE | --doc-nav] [--flags N]
//              [--paper NAME] [--landscape] [--dpi N]
//              (--pdf OUT.pdf | --printer DEVICE,DRIVER,PORT) DOC [SSH]
//
// Formats the document as a print job with the style sheet (the named one, else the document's)
// and, with a navigator (the named one, or with --doc-nav the first the document's entity
// associations give it), a printed contents list with page references before it,
// cuts it into pages on a printer device over a PDF file of the paper size at N dots per inch
// (600), counting the pages first when the pages refer to page numbers, and writes every page.
// Without --paper the paper follows the printer: a queue's default media and orientation, and
// for a PDF file the system's default paper (libpaper's /etc/papersize, else the locale's, else
// A4; a name libpaper gives that is no paper known here is said on standard error); --paper
// takes any of libpaper's papers; --landscape turns it across.
// With --printer the engine's printer list selects that printer (the text as VmSelectPrinter
// takes it: "PDF file,vmpdf,OUT.pdf" writes that file, a CUPS queue's name prints there) and the
// job goes through the engine's print loop on it, on the paper chosen (--dpi does not apply).
// Prints one line per page: `page N "TEXT" top=POS lines=K` (the sheet's place in the file, the
// page's number text (roman on contents pages), the text
// position of its first line and the number of its lines), then `pages N`. The flags are the print
// call's: bits 0-2 the page-number field, 3-5 the date field, 0x80 and 0x100 the top and bottom
// rules, 0x1000 pictures shrunk to the page. A table wider than the body prints shrunk to it, its
// smallest text no smaller than 5 points; columns that do not fit even so are not printed, said
// on standard error (engine message 69: the table and the columns), and the exit code is 6 once
// the PDF is written. Exit codes: 2 usage, 3 the document or sheet cannot be had, 4 the PDF file
// cannot be written, 6 columns of a table were not printed, 1 standard output failed.
#include "PrintCommand.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ToolEngine.h"
#include "ToolOptions.h"
#include "ToolSupport.h"
#include "context/EngineContext.h"
#include "core/CoreContext.h"
#include "gdi/FontSource.h"
#include "gdi/Gdi.h"
#include "layout/PrintJob.h"
#include "layout/PrintLayoutDepth.h"
#include "print/PrinterOptions.h"
#include "print/PrinterSource.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/SaveTarget.h"
#include "view/PrintDevice.h"
#include "view/PrintDocView.h"
#include "view/PrintLoop.h"
#include "view/PrintPageView.h"
#include "view/PrintSettings.h"
#include "view/PrinterList.h"

namespace vmtool {

using namespace vm;

namespace {

struct PrintOptions {
  std::vector<std::string> catalogs;
  std::string entityRc;
  int flags = 0;
  std::string paper;  // none: the printer's own
  bool landscape = false;
  int dpi = 600;
  std::string pdf;
  std::string printer;
  std::string navigator;
  bool documentNavigator = false;
  std::vector<const char*> files;  // DOC [SSH]
};

bool ReadPrintOptions(int argc, char** argv, PrintOptions& options) {
  const ToolOption table[] = {
      CatalogOption(options.catalogs),
      EntityRcOption(options.entityRc),
      {"--flags", true, [&](const char* value) { return ReadNumber(value, 0, 0xFFFF, options.flags, 0); }},
      TextOption("--paper", options.paper),
      FlagOption("--landscape", options.landscape),
      {"--dpi", true, [&](const char* value) { return ReadNumber(value, 36, 2400, options.dpi); }},
      TextOption("--pdf", options.pdf),
      TextOption("--printer", options.printer),
      TextOption("--nav", options.navigator),
      FlagOption("--doc-nav", options.documentNavigator),
  };
  auto operand = [&](const char* arg) {
    if (OptionShaped(arg)) return false;
    options.files.push_back(arg);
    return true;
  };
  return ReadToolArguments(argc, argv, table, operand) && options.pdf.empty() != options.printer.empty() &&
         !(options.documentNavigator && !options.navigator.empty()) &&
         (options.files.size() == 1 || options.files.size() == 2);
}

// The papers --paper takes, by name.
std::string PaperNames() {
  int count = 0;
  const print::PaperSize* papers = print::PdfPapers(count);
  std::string names;
  for (int i = 0; i < count; ++i) names += (i ? ", " : "") + std::string(papers[i].name);
  return names;
}

// The file a "DEVICE,DRIVER,PORT" text names for the PDF printer: its port; empty for others.
std::string PdfPrinterFile(const std::string& printer) {
  const size_t first = printer.find(',');
  const size_t second = first == std::string::npos ? first : printer.find(',', first + 1);
  if (second == std::string::npos || printer.compare(first + 1, second - first - 1, print::kPdfDriver) != 0)
    return {};
  return printer.substr(second + 1);
}

// One page as listed: its place in the file, number text, first line's position and lines.
void ListPage(const PrintPageView& view, int page) {
  std::printf("page %d \"%s\" top=%d lines=%d\n", page, view.PageText().c_str(), view.PageTopPos(),
              view.PageLineCount());
}

// Columns of a table that did not fit the paper.
constexpr int kExitColumnsLost = 6;

// The print job's pages on the DC, one line each on standard output; false when the PDF file
// could not be written. `tablesCut` counts the tables that lost columns.
bool PrintPages(PrintJob* job, StyleSheet* sheet, gdi::HDC dc, size_t& tablesCut) {
  const int dpiX = gdi::GetDeviceCaps(dc, gdi::kLogPixelsX);
  const int dpiY = gdi::GetDeviceCaps(dc, gdi::kLogPixelsY);
  auto* device = new PrintDevice(gdi::GetDeviceCaps(dc, gdi::kHorzRes), gdi::GetDeviceCaps(dc, gdi::kVertRes), dpiX, dpiY);
  auto* view = new PrintPageView(device, job);  // the device's; it lets the view go
  bool written = gdi::StartDoc(dc, "vmtool print") > 0;
  device->BeginJob(view, dc, sheet);
  if (written && view->NeedsCountingPass() && view->StartDocument())
    while (view->AdvancePage()) {
    }
  int pages = 0;
  for (bool more = written && view->StartDocument(); more; more = view->AdvancePage()) {
    if (gdi::StartPage(dc) <= 0) {
      written = false;
      break;
    }
    view->PrintPage();
    gdi::EndPage(dc);
    ++pages;
    ListPage(*view, pages);
  }
  tablesCut = job->TablesCut().size();
  device->EndJob();
  device->Destroy();
  if (written) written = gdi::EndDoc(dc) > 0;
  else gdi::AbortDoc(dc);
  std::printf("pages %d\n", pages);
  return written;
}

// The job through the engine's print loop on the printer the text names; false when nothing was
// written.
bool PrintOnPrinter(PrintJob* job, const std::string& printerText, const PrintOptions& options, size_t& tablesCut) {
  PrinterList* printers = Printers();
  if (!printers) return false;
  printers->SelectPrinter(printerText.c_str());
  PrinterEntry* printer = printers->Current();
  if (!printer) return false;
  printer->TakeDefaults();
  if (const print::PaperSize* paper = options.paper.empty() ? nullptr : print::FindPaper(options.paper)) {
    printer->options.paperName = paper->name;
    printer->options.paperWidthPt = paper->widthPt;
    printer->options.paperHeightPt = paper->heightPt;
  }
  if (options.landscape) printer->options.landscape = true;
  PrintRun run;
  int pages = 0;
  run.pagePrinted = [&pages, &tablesCut](const PrintDocView& view) {
    ListPage(view, ++pages);
    tablesCut = view.Job()->TablesCut().size();
  };
  const bool written = PrintDisplay(job, run) > 0;
  std::printf("pages %d\n", pages);
  return written;
}

}  // namespace

// What a PDF cannot carry prints in another face: one line for each family the sheet asked for.
void ReportType1Replacements() {
  for (const auto& [family, replacement] : gdi::Type1Replacements())
    std::fprintf(stderr, "vmtool print: %s\n", gdi::Type1ReplacementText(family, replacement).c_str());
}

int RunPrintCommand(int argc, char** argv) {
  PrintOptions options;
  if (!ReadPrintOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool print [--catalog FILE]... [--entityrc FILE] [--nav FILE | --doc-nav]\n"
        "                    [--flags N] [--paper NAME] [--landscape] [--dpi N]\n"
        "                    (--pdf OUT.pdf | --printer DEVICE,DRIVER,PORT) DOC [SSH]\n"
        "       DOC: a document, or a compiled one (vmtool compile)\n"
        "       NAME: one of libpaper's papers (a4, letter, legal, a3, a5, b5, executive, ...)\n",
        stderr);
    return 2;
  }
  if (!options.paper.empty() && !print::FindPaper(options.paper)) {
    std::fprintf(stderr, "vmtool print: --paper %s: no such paper (libpaper's names: %s)\n", options.paper.c_str(),
                 PaperNames().c_str());
    return 2;
  }
  NoteInputFile("document", options.files[0]);
  ToolEngine engine("vmtool print", options.catalogs, options.entityRc);
  if (!engine.Started()) return 1;
  if (!ToolEngine::FontsUsable("vmtool print")) return 5;
  auto* context = dynamic_cast<EngineContext*>(CurrentContext());
  DocumentWithSheet loaded;
  const char* sheetFile = options.files.size() == 2 ? options.files[1] : nullptr;
  if (!context || !LoadDocumentWithSheet(*context, options.files[0], sheetFile, loaded)) return 3;
  std::vector<Navigator*> navigators;
  if (!options.navigator.empty()) {
    Navigator* navigator = LoadNavigatorFile(*context, options.navigator.c_str());
    if (!navigator) return 3;
    navigators.push_back(navigator);
  } else if (options.documentNavigator) {
    Navigator* navigator = LoadDocumentNavigator(*context, loaded.document.Get(), options.files[0]);
    if (!navigator) return 3;
    navigators.push_back(navigator);
  }
  // The sheet and navigator read are known now, named or not.
  if (!OutputsSpareInputs({options.pdf.c_str(), PdfPrinterFile(options.printer).c_str()}, OutputKind::kPdf)) return 2;
  const auto flags = static_cast<uint32_t>(options.flags);
  if (!options.printer.empty()) {
    CurrentPrintSettings().TakeFlags(flags);
    auto* job = new PrintJob(loaded.document.Get(), loaded.sheet, PrintDisplayMode(flags), navigators, nullptr,
                             CurrentPrintSettings().PageOptions());
    SetPrintFitGraphics(CurrentPrintSettings().fitGraphics);
    job->Reformat();
    SetPrintFitGraphics(false);
    sys::NoteSaveError(0);
    size_t tablesCut = 0;
    const bool written = PrintOnPrinter(job, options.printer, options, tablesCut);
    ReportType1Replacements();
    if (std::fflush(stdout) != 0) return 1;
    if (!written) {
      // The PDF printer's file is refused as every output is; the engine's message says no why.
      const std::string file = PdfPrinterFile(options.printer);
      if (!file.empty() && sys::LastSaveError() != 0)
        std::fprintf(stderr, "vmtool print: cannot print on %s: cannot write %s: %s\n", options.printer.c_str(),
                     file.c_str(), sys::SaveErrorText(sys::LastSaveError()).c_str());
      else
        std::fprintf(stderr, "vmtool print: cannot print on %s\n", options.printer.c_str());
      return 4;
    }
    return tablesCut > 0 ? kExitColumnsLost : 0;
  }
  std::string unknownPaper;
  const print::PaperSize paper =
      options.paper.empty() ? print::SystemPaper(&unknownPaper) : *print::FindPaper(options.paper);
  if (!unknownPaper.empty())
    std::fprintf(stderr, "vmtool print: the system's paper \"%s\" is no paper known here; printing on %s\n",
                 unknownPaper.c_str(), paper.name);
  const int across = options.landscape ? paper.heightPt : paper.widthPt;
  const int down = options.landscape ? paper.widthPt : paper.heightPt;
  sys::NoteSaveError(0);
  gdi::HDC dc = gdi::CreatePdfDC(options.pdf.c_str(), across, down, options.dpi);
  if (!dc) {
    ReportWriteFailure("vmtool print", options.pdf.c_str());
    return 4;
  }
  SetPrintFitGraphics((flags & kPrintFitGraphics) != 0);
  auto* job = new PrintJob(loaded.document.Get(), loaded.sheet, 0, navigators, nullptr, PrintPageOptions::FromFlags(flags));
  job->Reformat();
  size_t tablesCut = 0;
  bool written = PrintPages(job, loaded.sheet, dc, tablesCut);
  ReportType1Replacements();
  SetPrintFitGraphics(false);
  gdi::DeleteDC(dc);
  if (std::fflush(stdout) != 0) return 1;
  if (!written) {
    ReportWriteFailure("vmtool print", options.pdf.c_str());
    return 4;
  }
  return tablesCut > 0 ? kExitColumnsLost : 0;
}

}  // namespace vmtool
