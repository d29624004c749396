// The printing page view.
#include "view/PrintDocView.h"

#include "layout/PrintJob.h"
#include "layout/PrintLayoutDepth.h"
#include "view/PrintDevice.h"

namespace vm {

PrintDocView::PrintDocView(PrintDevice* device, PrintJob* job, bool fitGraphics)
    : PrintPageView(device, job), printer_(device), fitGraphics_(fitGraphics) {}

void PrintDocView::BeginJob(gdi::HDC dc) {
  // Pages are laid out only inside a job, so the engine-wide setting holds exactly then.
  fitWas_ = PrintFitGraphics();
  SetPrintFitGraphics(fitGraphics_);
  printer_->BeginJob(this, dc, Job()->StyleSheet());
}

void PrintDocView::EndJob() {
  printer_->EndJob();
  SetPrintFitGraphics(fitWas_);
}

bool PrintDocView::FirstPage() {
  pageNo_ = 1;
  return StartDocument();
}

bool PrintDocView::NextPage() {
  if (!AdvancePage()) return false;
  ++pageNo_;
  return true;
}

void PrintDocView::DrawPage() { PrintPage(); }

}  // namespace vm
