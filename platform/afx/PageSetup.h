// The page setup that the print dialog's Setup button opens: the paper and its orientation,
// kept in the profile ([Print] Paper and Orientation) for every later print. Scripts answer it
// through its template id and control ids like any other dialog; a back end with a page setup of
// its own (GTK's) shows that instead.
#pragma once

#include <string>

#include "dlg/DialogTemplate.h"
#include "print/PrinterOptions.h"

namespace vm::afx {

inline constexpr int kIddPageSetup = 1546;
inline constexpr int kIdcPaper = 1137;        // combo box of the papers
inline constexpr int kIdcOrientation = 1138;  // combo box: "Portrait", "Landscape"

struct PageSetup {
  std::string paper;  // a paper's name (print::FindPaper); empty: the printer's own
  bool landscape = false;
};

dlg::DialogTemplate PageSetupTemplate();

// What the profile keeps; nothing chosen yet gives an empty paper and portrait.
PageSetup ProfilePageSetup();
void SaveProfilePageSetup(const PageSetup& setup);
// Runs the page setup over `setup`; true when the user confirmed (and `setup` changed).
bool RunPageSetup(PageSetup& setup);

// The paper a print uses: the page setup's when one was chosen, else the printer's own default
// (a queue's default media and orientation; for the PDF printer the system's paper).
print::PrinterOptions PaperForPrinter(const PageSetup& setup, const std::string& printer);

}  // namespace vm::afx
