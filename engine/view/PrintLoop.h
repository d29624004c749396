// Printing a job on the current printer: the print loop with its progress box ("DlgPrnAbort"),
// which shows what prints where, the phase and the page, and whose Cancel stops the job. One
// print loop runs at a time: a print asked for from inside one (a host event while pages print)
// is refused.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "api/Vellumat.h"
#include "gdi/Gdi.h"
#include "sys/DialogTemplate.h"
#include "view/PrintDevice.h"

namespace vm {

class PrintDocView;
class PrintJob;

// What a print run is given by the engine around it.
struct PrintRun {
  VmWord owner = 0;  // the host's window the box belongs to
  // The progress box's template; none prints without a box.
  std::optional<sys::DialogTemplate> abortBox;
  // The title shown when the document has none.
  std::string untitled = "<untitled>";
  // The faces of the header and footer bands.
  PageBandFonts bands;
  // Told of each page once it is printed (tools list them).
  std::function<void(const PrintDocView&)> pagePrinted;
};

// Whether a print loop is running now.
bool PrintLoopRunning();

// Prints the job (whose use it takes) on the current printer: a printer device of the DC's page
// and resolution, a page view of the job on it and the print loop. Without a printer DC, message
// 41 and nothing printed. Answers EndDoc's result, 0 without a DC.
int PrintDisplay(PrintJob* job, const PrintRun& run);

// The print loop: the view's pages on the DC under the progress box, counting them first when
// they refer to page numbers. Answers EndDoc's result; message 42 when the document could not be
// printed and the user did not cancel. A loop asked for while one runs answers -1 at once.
int PrintDocViewPages(PrintDocView& view, const PrintRun& run, gdi::HDC dc);

// The message numbers the loop reports.
inline constexpr int kMsgCantCreatePrinterDc = 41;
inline constexpr int kMsgUnableToPrint = 42;

// Item ids of the progress box.
inline constexpr int kAbortTitleId = 101;
inline constexpr int kAbortDeviceId = 102;
inline constexpr int kAbortPortId = 103;
inline constexpr int kAbortPhaseId = 104;
inline constexpr int kAbortPageId = 105;

}  // namespace vm
