// The framework's print dialog: a printer list, a page range, a Selection box, a copy count, the
// Setup button of the page setup (PageSetup.h) and the PDF printer's file with its chooser.
// Scripts answer it through its template id and control ids like any other dialog.
#pragma once

#include "dlg/DialogTemplate.h"

namespace vm::afx {

inline constexpr int kIddPrint = 1538;
inline constexpr int kIdcPrinter = 1139;    // combo box of the printers
inline constexpr int kIdcFromPage = 1152;   // edit; empty with the next: every page
inline constexpr int kIdcToPage = 1153;     // edit
inline constexpr int kIdcSelection = 1058;  // check box: only the selection
inline constexpr int kIdcCopies = 1154;     // edit
inline constexpr int kIdcSetup = 1025;      // button: the page setup (paper and orientation)
inline constexpr int kIdcPdfFile = 1162;     // edit: the file the PDF printer writes
inline constexpr int kIdcPdfBrowse = 1026;  // button: the file chooser for it

dlg::DialogTemplate PrintDialogTemplate();

}  // namespace vm::afx
