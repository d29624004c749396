// What a printer prints on, chosen in its setup dialog and used by the next DC: the paper, its
// orientation and, for the built-in PDF printer, the file it writes.
#pragma once

#include <string>

namespace vm::print {

struct PrinterOptions {
  std::string paperName = "A4";
  int paperWidthPt = 595;
  int paperHeightPt = 842;
  bool landscape = false;
  std::string outputPath;  // the PDF printer's file; empty for a queue

  // The sheet as it lies in the printer.
  int PageWidthPt() const { return landscape ? paperHeightPt : paperWidthPt; }
  int PageHeightPt() const { return landscape ? paperWidthPt : paperHeightPt; }
};

struct PaperSize {
  const char* name;
  int widthPt;
  int heightPt;
};

// The papers the PDF printer offers (libpaper's), A4 first.
const PaperSize* PdfPapers(int& count);
// One of them by name ("a4", "Letter", "b5", ...: case does not matter); none for another name.
const PaperSize* FindPaper(const std::string& name);
// The system's default paper: libpaper's ($PAPERSIZE, else the first word of the file $PAPERCONF
// names, else of /etc/papersize), else the locale's LC_PAPER, else A4. A name libpaper gave that
// is none of the PDF printer's papers is passed over and left in `unknown`, so a caller can say so.
PaperSize SystemPaper(std::string* unknown = nullptr);

}  // namespace vm::print
