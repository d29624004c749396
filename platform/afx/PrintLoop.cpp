// The view's print command: the print dialog, then the page loop on a PDF printer DC; the
// built-in PDF printer keeps the file, a print queue gets it through the print server.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "afx/App.h"
#include "afx/BackEnd.h"
#include "afx/Dialog.h"
#include "afx/FrameWnd.h"
#include "afx/PageSetup.h"
#include "afx/PrintDialog.h"
#include "afx/View.h"
#include "dlg/FileChooser.h"
#include "print/PrinterSource.h"
#include "sys/MessageBox.h"

namespace vm::afx {
namespace {

constexpr int kPrinterDpi = 600;

// A whole positive number of an edit, or none.
std::optional<int> PageNumber(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  int number = std::stoi(text);
  return number >= 1 ? std::optional<int>(number) : std::nullopt;
}

// A message box over the main frame, answering its button.
int AskUser(const std::string& text, unsigned style) {
  App* app = App::Current();
  FrameWnd* frame = app ? app->MainFrame() : nullptr;
  return sys::MessageBox(frame ? frame->Window() : 0, text, app ? app->Title() : "", style);
}

void ReportFailure(const std::string& text) { AskUser(text, sys::kMbOk | sys::kMbIconError); }

class PrintDialog : public Dialog {
 public:
  explicit PrintDialog(PrintInfo& info) : Dialog(PrintDialogTemplate()), info_(info) {}

 protected:
  bool OnInitDialog() override {
    Model().ListAdd(kIdcPrinter, print::kPdfDevice);
    for (const print::Destination& queue : print::Source().Destinations())
      Model().ListAdd(kIdcPrinter, queue.name);
    Model().ListSetSel(kIdcPrinter, 0);
    Model().SetChecked(kIdcSelection, info_.startWithSelection);
    Model().SetText(kIdcCopies, std::to_string(info_.copies));
    Model().SetText(kIdcPdfFile, info_.outputPath);
    OnControl(kIdcPrinter, dlg::kNotifySelChange, [this] { ShowFileForPrinter(); });
    OnControl(kIdcPdfBrowse, dlg::kNotifyClicked, [this] { ChoosePdfFile(); });
    OnControl(kIdcSetup, dlg::kNotifyClicked, [this] {
      PageSetup setup{info_.paper, info_.landscape};
      if (!RunPageSetup(setup)) return;
      info_.paper = setup.paper;
      info_.landscape = setup.landscape;
      SaveProfilePageSetup(setup);
    });
    return true;
  }
  void OnOK() override {
    const int row = Model().ListGetSel(kIdcPrinter);
    const std::string printer = row >= 0 ? Model().ListText(kIdcPrinter, row) : print::kPdfDevice;
    if (printer == print::kPdfDevice) {
      const std::string path = PdfPathOf(Model().Text(kIdcPdfFile));
      if (!MayWritePdf(path)) {
        Model().SetFocus(kIdcPdfFile);
        return;
      }
      info_.outputPath = path;
    }
    info_.printer = printer;
    std::optional<int> from = PageNumber(Model().Text(kIdcFromPage));
    std::optional<int> to = PageNumber(Model().Text(kIdcToPage));
    // A range needs both ends in order; anything else prints every page.
    if (from && to && *from <= *to) {
      info_.fromPage = *from;
      info_.toPage = *to;
    }
    info_.selection = Model().IsChecked(kIdcSelection);
    std::optional<int> copies = PageNumber(Model().Text(kIdcCopies));
    info_.copies = copies && *copies <= 99 ? *copies : 1;
    EndDialog(dlg::kIdOk);
  }

 private:
  // The file belongs to the PDF printer: a queue's row leaves it greyed.
  void ShowFileForPrinter() {
    const int row = Model().ListGetSel(kIdcPrinter);
    const bool pdf = row < 0 || Model().ListText(kIdcPrinter, row) == print::kPdfDevice;
    Model().Enable(kIdcPdfFile, pdf);
    Model().Enable(kIdcPdfBrowse, pdf);
  }
  void ChoosePdfFile() {
    dlg::FileRequest request;
    request.save = true;
    request.title = "Print to PDF File";
    request.filters = {{"PDF files", "*.pdf"}};
    request.folder = std::filesystem::path(PdfPathOf(Model().Text(kIdcPdfFile))).parent_path().string();
    if (std::optional<std::string> chosen = dlg::ChooseFile(request)) {
      Model().SetText(kIdcPdfFile, *chosen);
      chosen_ = PdfPathOf(*chosen);
    }
  }
  // A folder is no file to print to; an existing file is replaced only when the user says so,
  // and the file chooser has already asked about the one it gave.
  bool MayWritePdf(const std::string& path) const {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
      AskUser(path + " is a folder.\nType the name of a file for the PDF.", sys::kMbOk | sys::kMbIconError);
      return false;
    }
    // Said here, while the name can still be mended, not after the dialog has closed.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
      AskUser("There is no folder " + folder.string() + ".\nType the name of a file in a folder that exists.",
              sys::kMbOk | sys::kMbIconError);
      return false;
    }
    if (!std::filesystem::exists(status) || path == chosen_) return true;
    return AskUser(path + " already exists.\nDo you want to replace it?", sys::kMbYesNo | sys::kMbIconWarning) ==
           sys::kIdYes;
  }
  // A typed name without a folder goes beside the default file; an empty one is the default.
  static std::string PdfPathOf(const std::string& typed) {
    if (typed.empty()) return print::DefaultPdfPath();
    if (typed.front() == '/') return typed;
    return (std::filesystem::path(print::DefaultPdfPath()).parent_path() / typed).string();
  }

  PrintInfo& info_;
  std::string chosen_;  // the file last taken from the file chooser
};

// The DC, deleted with its half-written file when the command ends early.
struct DcOwner {
  gdi::HDC dc = 0;
  ~DcOwner() {
    if (dc) gdi::DeleteDC(dc);
  }
};

// A scratch file for a queue's PDF, removed when the command ends.
struct ScratchPdf {
  std::string path;
  ScratchPdf() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vm-print-XXXXXX.pdf").string();
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd >= 0) {
      ::close(fd);
      path = pattern;
    }
  }
  ~ScratchPdf() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

bool View::DoPreparePrinting(PrintInfo& info) {
  PrintDialog dialog(info);
  return dialog.DoModal() == dlg::kIdOk;
}

void View::OnPrepareDC(gdi::HDC, PrintInfo* info) {
  if (info && info->maxPage == kPageUnknown && info->currentPage > 1) info->continuePrinting = false;
}

void View::OnFilePrint() {
  PrintInfo info;
  if (App* app = App::Current()) {
    // The PDF printer's file: the profile's, else the default.
    std::string path = app->GetProfileString("Print", "PdfFile", "");
    info.outputPath = !path.empty() && path.front() == '/' ? path : print::DefaultPdfPath();
  } else {
    info.outputPath = print::DefaultPdfPath();
  }
  const PageSetup chosen = ProfilePageSetup();
  info.paper = chosen.paper;
  info.landscape = chosen.landscape;
  if (!OnPreparePrinting(info)) return;
  const print::PrinterOptions paper = PaperForPrinter({info.paper, info.landscape}, info.printer);
  const bool toQueue = info.printer != print::kPdfDevice;
  ScratchPdf scratch;
  const std::string path = toQueue ? scratch.path : info.outputPath;
  DcOwner owner;
  owner.dc = path.empty() ? 0 : gdi::CreatePdfDC(path.c_str(), paper.PageWidthPt(), paper.PageHeightPt(), kPrinterDpi);
  if (!owner.dc) {
    ReportFailure("The printer \"" + info.printer + "\" cannot print to " + path + ".");
    return;
  }
  App* app = App::Current();
  const std::string title = app ? app->Title() : "print";
  bool begun = false;
  try {
    if (gdi::StartDoc(owner.dc, title.c_str()) <= 0) throw std::runtime_error("the printer refused the job");
    begun = true;
    OnBeginPrinting(owner.dc, info);
    bool stopped = false;
    int printed = 0;
    for (int copy = 0; copy < info.copies && !stopped; ++copy) {
      const int last = std::min(info.toPage, info.maxPage);
      for (int page = std::max(info.fromPage, info.minPage); page <= last; ++page) {
        info.currentPage = page;
        OnPrepareDC(owner.dc, &info);
        if (!info.continuePrinting) break;
        if (gdi::StartPage(owner.dc) <= 0) {
          stopped = true;
          break;
        }
        OnPrint(owner.dc, info);
        gdi::EndPage(owner.dc);
        ++printed;
      }
      info.continuePrinting = true;
    }
    begun = false;
    OnEndPrinting(owner.dc, info);
    if (stopped) {
      gdi::AbortDoc(owner.dc);
      return;
    }
    if (gdi::EndDoc(owner.dc) <= 0) throw std::runtime_error("the file could not be written");
    if (app) app->Back().RecordPrintedJob({info.maxPage == kPageUnknown ? 0 : info.maxPage, printed});
    if (!toQueue && app && app->MainFrame()) app->MainFrame()->ShowMessageText("PDF written to " + path);
  } catch (const std::exception& failure) {
    // The view gives back what OnBeginPrinting took, even when it failed halfway.
    if (begun) {
      try {
        OnEndPrinting(owner.dc, info);
      } catch (const std::exception&) {
      }
    }
    gdi::AbortDoc(owner.dc);
    ReportFailure(std::string("Printing failed: ") + failure.what());
    return;
  }
  if (toQueue) {
    print::SubmitResult result = print::SubmitPdf(info.printer, title, path);
    if (result.jobId == 0) ReportFailure("The printer \"" + info.printer + "\" did not take the job: " + result.error);
  }
}

}  // namespace vm::afx
