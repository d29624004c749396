// Printing documents: on the current printer in one call, or page by page as a job the host drives
// on its own DCs (its preview, its own print framework).
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "VmExportBodies.h"
#include "api/PrintJobs.h"
#include "core/CountedRef.h"
#include "context/DocTagSet.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/Reentry.h"
#include "layout/CurrentView.h"
#include "layout/PrintJob.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/TagSet.h"
#include "sgml/model/SgmlDoc.h"
#include "view/PagedJobList.h"
#include "view/PrintDevice.h"
#include "view/PrintDocView.h"
#include "view/PrintSettings.h"

namespace vm {
namespace {

// The largest page extent or resolution a printer device takes (16-bit device units).
constexpr VmWord kLargestExtent = 32767;

// The current engine's paged jobs, which the guard lets only a started engine reach.
PagedJobList& OpenJobs() { return GetCurrentHost()->PrintJobs(); }

PrintDocView* FindJob(VmPrintJob job) { return OpenJobs().Find(static_cast<uint64_t>(job)); }

gdi::HDC DcOf(VmHDC dc) { return static_cast<gdi::HDC>(dc); }

// The jobs inside a call: a host event during a step may not step or draw the same job again.
std::set<PrintDocView*>& BusyJobs() {
  static std::set<PrintDocView*> jobs;
  return jobs;
}

// Brackets a paged job's call with its DC. A job ended from inside the call (a host event) stays
// whole until the outermost engine frame returns; the call then answers its failure value.
class JobCall {
 public:
  JobCall(PrintDocView& view, VmHDC dc) : view_(view) {
    BusyJobs().insert(&view_);
    view_.BeginJob(DcOf(dc));
  }
  ~JobCall() {
    view_.EndJob();
    BusyJobs().erase(&view_);
  }
  JobCall(const JobCall&) = delete;
  JobCall& operator=(const JobCall&) = delete;

  bool Ended() const { return IsClosing(&view_); }
  VmWord Answer(VmWord answer) const { return Ended() ? 0 : answer; }

 private:
  PrintDocView& view_;
};

// A job the host may call now: open, and not inside a call of its own.
PrintDocView* FindIdleJob(VmPrintJob job) {
  PrintDocView* view = FindJob(job);
  return view && !BusyJobs().count(view) ? view : nullptr;
}

}  // namespace

PrintJob* BuildPrintJob(VmHDoc doc, VmHTagSet tagSet, VmHSsh ssh, VmHNav nav, uint32_t flags) {
  PrintSettings& settings = CurrentPrintSettings();
  settings.TakeFlags(flags);
  HostContext& host = *GetCurrentHost();
  HandleRegistry& handles = host.Handles();
  // Held for the call: reading the sheet or navigator the document names raises events (3), whose
  // host may let go of the document's last handle.
  CountedRef<SgmlDoc> held = CountedRef<SgmlDoc>::Share(handles.LookupDocHandle(HandleFromWord(doc)));
  SgmlDoc* document = held.Get();
  if (!document) return nullptr;
  StyleSheet* sheet = host.ChooseStyleSheet(document, ssh);
  std::vector<Navigator*> navigators;
  if (Navigator* navigator = host.ChooseNavigator(document, nav)) navigators.push_back(navigator);
  std::unique_ptr<TagSet> ranges;
  DocTagSet* set = tagSet ? handles.LookupTagSetHandle(HandleFromWord(tagSet)) : nullptr;
  if (set && set->Document() == document && !set->Tags().IsEmpty()) ranges = CopyTagSet(set->Tags());
  auto* job = new PrintJob(document, sheet, PrintDisplayMode(flags), std::move(navigators), std::move(ranges),
                           settings.PageOptions());
  const bool fitWas = PrintFitGraphics();
  SetPrintFitGraphics(settings.fitGraphics);
  job->Reformat();
  SetPrintFitGraphics(fitWas);
  return job;
}

PrintRun CurrentPrintRun(VmWord owner) { return GetCurrentHost()->PrintRunFor(owner); }

}  // namespace vm

namespace vm::exports {

// 1 when printed or tried (also without a printer); 0 for no document, and while a print loop runs
// (a host event during printing may not start a second one).
VmWord VmPrintDoc(VmHDoc doc, VmHTagSet tagSet, VmHSsh ssh, VmHNav nav, VmWord printFlags) {
  if (PrintLoopRunning()) return 0;
  PrintJob* job = BuildPrintJob(doc, tagSet, ssh, nav, static_cast<uint32_t>(printFlags));
  if (!job) return 0;
  PrintDisplay(job, CurrentPrintRun(0));
  return 1;
}

// A job on page 1, counted to its end first when the pages refer to page numbers or the host asks
// for the count. Page size and resolutions outside 1..32767 answer none, like a refused document.
VmPrintJob VmBeginPrintJob(VmHDoc doc, VmHTagSet tagSet, VmHSsh ssh, VmHNav nav, VmWord printFlags, VmHDC dc,
                           VmWord dpiX, VmWord dpiY, VmWord pageWidth, VmWord pageHeight, VmWord* pageCountOut) {
  if (PrintLoopRunning()) return 0;
  for (VmWord value : {dpiX, dpiY, pageWidth, pageHeight})
    if (value < 1 || value > kLargestExtent) return 0;
  PrintJob* job = BuildPrintJob(doc, tagSet, ssh, nav, static_cast<uint32_t>(printFlags));
  if (!job) return 0;
  auto* device = new PrintDevice(static_cast<int>(pageWidth), static_cast<int>(pageHeight), static_cast<int>(dpiX),
                                 static_cast<int>(dpiY), CurrentPrintRun(0).bands);
  auto* view = new PrintDocView(device, job, CurrentPrintSettings().fitGraphics);
  {
    JobCall call(*view, dc);
    view->FirstPage();
    if (view->NeedsPageCount() || pageCountOut) {
      while (view->NextPage()) {
      }
      if (pageCountOut) *pageCountOut = view->PageNo();
      view->FirstPage();
    }
  }
  return static_cast<VmPrintJob>(OpenJobs().Add(view));
}

// The host brackets the call with its own StartPage and EndPage.
VmWord VmPrintJobPage(VmPrintJob job, VmHDC dc) {
  PrintDocView* view = FindIdleJob(job);
  if (!view) return 0;
  JobCall call(*view, dc);
  view->DrawPage();
  return call.Answer(1);
}

// Code 0 the first page, 1 the previous (laid out again from the first), 4 the next; 1 when the
// job moved.
VmWord VmPrintJobStep(VmPrintJob job, VmHDC dc, VmWord code) {
  PrintDocView* view = FindIdleJob(job);
  if (!view) return 0;
  const int32_t current = view->PageNo();
  JobCall call(*view, dc);
  switch (code) {
    case 0:
      view->FirstPage();
      return call.Answer(1);
    case 1:
      if (current < 2) return 0;
      view->FirstPage();
      while (!call.Ended() && view->PageNo() < current - 1 && view->NextPage()) {
      }
      return call.Answer(1);
    case 4:
      return call.Answer(view->NextPage() ? 1 : 0);
    default:
      return 0;
  }
}

void VmEndPrintJob(VmPrintJob job) { OpenJobs().End(static_cast<uint64_t>(job)); }

}  // namespace vm::exports
