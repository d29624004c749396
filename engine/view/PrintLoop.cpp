// The print loop and its progress box.
#include "view/PrintLoop.h"

#include <memory>

#include "core/CoreContext.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/DialogModel.h"
#include "layout/PrintJob.h"
#include "sgml/model/SgmlDoc.h"
#include "view/PrintDevice.h"
#include "view/PrintDocView.h"
#include "view/PrintSettings.h"
#include "view/PrinterList.h"
#include "view/ViewHost.h"
#include "wnd/Window.h"

namespace vm {
namespace {

constexpr size_t kTitleLimit = 127;
constexpr size_t kFormatLimit = 98;
// Interface texts of the two phases.
constexpr int kTextPreprocessing = 14;
constexpr int kTextPrinting = 15;

// The progress box: a modeless dialog whose every command (Cancel, Escape) stops the job.
class AbortBox : public dlg::DialogListener {
 public:
  AbortBox(const sys::DialogTemplate& dialog, bool& continuePrinting)
      : model_(dialog), continuePrinting_(continuePrinting) {
    model_.SetListener(this);
  }
  // Only a box that was shown is closed. The listener is cleared afterwards, so the model keeps no
  // pointer to a box being destroyed.
  ~AbortBox() override {
    if (shown_) dlg::CurrentDialogBackEnd().CloseModeless(model_);
    model_.SetListener(nullptr);
  }
  // The model holds this object's address as its listener, so a copy would leave notifications
  // going to the wrong box.
  AbortBox(const AbortBox&) = delete;
  AbortBox& operator=(const AbortBox&) = delete;

  void Show() {
    dlg::CurrentDialogBackEnd().ShowModeless(model_);
    shown_ = true;
  }
  void Pump() { dlg::CurrentDialogBackEnd().PumpModeless(model_); }
  std::string Text(int id) const { return model_.Text(id); }
  void SetText(int id, const std::string& text) { model_.SetText(id, text); }
  void OnNotify(int, int) override { continuePrinting_ = false; }

 private:
  dlg::DialogModel model_;
  bool& continuePrinting_;
  bool shown_ = false;
};

// One instance serves all loops: running refuses a second one, continuePrinting is cleared by the
// box and read by the abort procedure and the page loop, and box is borrowed from
// PrintDocViewPages, null when no box is up.
struct LoopState {
  bool running = false;
  bool continuePrinting = false;
  AbortBox* box = nullptr;
};

LoopState& State() {
  static LoopState state;
  return state;
}

void SetBoxText(int id, const std::string& text) {
  if (AbortBox* box = State().box) box->SetText(id, text);
}

// The box's format text with its first "%s" replaced by the value (a template's text is never a
// printf format), cut as the box shows it.
std::string ApplyFormat(std::string format, const std::string& value) {
  // A "%s" beyond the first 98 characters is cut off, and the value is then not shown. A 98
  // character format with a 50 character value grows to 98 - 2 + 50 = 146 and is cut to 127.
  if (format.size() > kFormatLimit) format.resize(kFormatLimit);
  size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, value);
  if (format.size() > kTitleLimit) format.resize(kTitleLimit);
  return format;
}

// Asked by the printer DC between pages: the host's windows and the box get their turn.
bool PrintAbortProc(gdi::HDC, int) {
  // The flag is read again after pumping, so a Cancel handled in this turn is answered in the same
  // call.
  LoopState& state = State();
  if (state.continuePrinting) {
    wnd::PumpMessages();
    if (state.box) state.box->Pump();
  }
  return state.continuePrinting;
}

std::string InterfaceText(int index, const char* fallback) {
  ViewHost* host = CurrentViewHost();
  std::string text = host ? host->InterfaceText(index) : std::string();
  return text.empty() ? fallback : text;
}

}  // namespace

bool PrintLoopRunning() { return State().running; }

int PrintDocViewPages(PrintDocView& view, const PrintRun& run, gdi::HDC dc) {
  LoopState& state = State();
  if (state.running) return -1;
  state.running = true;
  SgmlDoc* document = view.Document();
  std::string title = document && document->Title() ? document->Title() : run.untitled;
  if (title.size() > kTitleLimit) title.resize(kTitleLimit);

  // Set before the abort procedure and the box are installed, as both work on this flag; the false
  // left by a cancelled job would stop this one.
  state.continuePrinting = true;
  gdi::SetAbortProc(dc, PrintAbortProc);
  std::unique_ptr<AbortBox> box;
  if (run.abortBox) {
    box = std::make_unique<AbortBox>(*run.abortBox, state.continuePrinting);
    const PrinterList* printers = Printers();
    const PrinterEntry* printer = printers ? printers->Current() : nullptr;
    box->SetText(kAbortDeviceId, ApplyFormat(box->Text(kAbortDeviceId), printer ? printer->device : ""));
    box->SetText(kAbortPortId, ApplyFormat(box->Text(kAbortPortId), printer ? printer->port : ""));
    box->SetText(kAbortTitleId, title);
    box->Show();
    state.box = box.get();
  }

  view.BeginJob(dc);
  if (gdi::StartDoc(dc, title.c_str()) > 0) {
    bool more = view.FirstPage();
    // The first pass lays out the pages without drawing them. StartDocument keeps the page count
    // when FirstPage starts over, so page 1 can already print the total.
    if (view.NeedsPageCount()) {
      SetBoxText(kAbortPhaseId, InterfaceText(kTextPreprocessing, "Preprocessing Pages"));
      SetBoxText(kAbortPageId, "");
      while (view.NextPage()) SetBoxText(kAbortPageId, view.PageText());
      SetBoxText(kAbortPhaseId, InterfaceText(kTextPrinting, "Printing"));
      more = view.FirstPage();
    }
    while (more) {
      SetBoxText(kAbortPageId, view.PageText());
      gdi::StartPage(dc);
      view.DrawPage();
      // A cancelled page is abandoned without EndPage, and pagePrinted hears only of pages that
      // EndPage accepted.
      if (!state.continuePrinting) {
        gdi::AbortDoc(dc);
        break;
      }
      if (gdi::EndPage(dc) <= 0) break;
      if (run.pagePrinted) run.pagePrinted(view);
      more = view.NextPage();
    }
  }
  const int result = gdi::EndDoc(dc);
  view.EndJob();
  // Cleared before the box is destroyed, so neither SetBoxText nor the abort procedure can reach a
  // dead box.
  state.box = nullptr;
  box.reset();
  gdi::SetAbortProc(dc, nullptr);
  state.running = false;
  // A cancelled job ends without a message. PrintLoopRunning already answers false when the
  // message shows.
  if (state.continuePrinting && result <= 0) ShowEngineMessage(kMsgUnableToPrint);
  return result;
}

int PrintDisplay(PrintJob* job, const PrintRun& run) {
  PrinterList* printers = Printers();
  gdi::HDC dc = printers ? printers->CreateDC() : 0;
  if (!dc) {
    job->Release();
    ShowEngineMessage(kMsgCantCreatePrinterDc);
    return 0;
  }
  auto* device = new PrintDevice(gdi::GetDeviceCaps(dc, gdi::kHorzRes), gdi::GetDeviceCaps(dc, gdi::kVertRes),
                                 gdi::GetDeviceCaps(dc, gdi::kLogPixelsX), gdi::GetDeviceCaps(dc, gdi::kLogPixelsY),
                                 run.bands);
  // The device lets the view go, and with it the job.
  auto* view = new PrintDocView(device, job, CurrentPrintSettings().fitGraphics);
  const int result = PrintDocViewPages(*view, run, dc);
  // Destroying the device also lets go of the view and its job, so the view must not be used from
  // here on. The DC is deleted last, after the device made for it.
  device->Destroy();
  gdi::DeleteDC(dc);
  return result;
}

}  // namespace vm
