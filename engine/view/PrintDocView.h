// The page view printing uses: a paginated view of a print job on a printer device, driven a page
// at a time by the print loop and by hosts' paged jobs. Between calls of a paged job no DC is
// attached: each call brackets its work with BeginJob and EndJob on the DC it is given.
#pragma once

#include <cstdint>

#include "gdi/Gdi.h"
#include "view/PrintPageView.h"

namespace vm {

class PrintDevice;

class PrintDocView : public PrintPageView {
 public:
  // A view of the job (its use passes to the view) on the device, which lets the view go when
  // it is destroyed. Pictures shrink to the page while the view lays pages out when told.
  PrintDocView(PrintDevice* device, PrintJob* job, bool fitGraphics);

  // Attaches the DC to the device for a stretch of work; strictly paired with EndJob.
  void BeginJob(gdi::HDC dc);
  void EndJob();
  // Page 1; false for a job with nothing to print.
  bool FirstPage();
  // The next page; false (and the page number kept) when there is none.
  bool NextPage();
  // Paints the current page.
  void DrawPage();

  int32_t PageNo() const { return pageNo_; }
  PrintDevice* Printer() const { return printer_; }
  bool NeedsPageCount() const { return NeedsCountingPass(); }

 private:
  PrintDevice* printer_;
  bool fitGraphics_;
  bool fitWas_ = false;
  int32_t pageNo_ = 0;
};

}  // namespace vm
