/*
 * Lets the user choose a paper and orientation, keeps the choice in the profile and turns it into
 * the options a print uses. ProfilePageSetup reads the stored choice, RunPageSetup edits it in
 * place, and the caller stores it with SaveProfilePageSetup, since running the dialog saves
 * nothing. PaperForPrinter then weighs the choice against the printer's defaults.
 */
#include "afx/PageSetup.h"

#include "afx/App.h"
#include "afx/BackEnd.h"
#include "afx/Dialog.h"
#include "print/PrinterSource.h"

namespace vm::afx {

namespace {

constexpr const char* kSection = "Print";

// Writes to the caller's setup only in OnOK, so cancelling leaves it as it was; the setup must
// outlive the dialog.
class PageSetupDialog : public Dialog {
 public:
  explicit PageSetupDialog(PageSetup& setup) : Dialog(PageSetupTemplate()), setup_(setup) {}

 protected:
  bool OnInitDialog() override {
    int count = 0;
    const print::PaperSize* papers = print::PdfPapers(count);
    const print::PaperSize* current = print::FindPaper(setup_.paper);
    // An empty or unknown paper preselects the first row, so confirming without a change stores
    // that paper's name in place of the printer's own.
    if (!current) current = &papers[0];
    for (int i = 0; i < count; ++i) {
      Model().ListAdd(kIdcPaper, papers[i].name);
      // Compares addresses, so a row is selected only when FindPaper points into the array
      // PdfPapers returned.
      if (&papers[i] == current) Model().ListSetSel(kIdcPaper, i);
    }
    Model().ListAdd(kIdcOrientation, "Portrait");
    Model().ListAdd(kIdcOrientation, "Landscape");
    Model().ListSetSel(kIdcOrientation, setup_.landscape ? 1 : 0);
    return true;
  }
  void OnOK() override {
    const int row = Model().ListGetSel(kIdcPaper);
    if (row >= 0) setup_.paper = Model().ListText(kIdcPaper, row);
    // Row 1 is "Landscape" by the order in which OnInitDialog adds the rows.
    setup_.landscape = Model().ListGetSel(kIdcOrientation) == 1;
    EndDialog(dlg::kIdOk);
  }

 private:
  PageSetup& setup_;
};

}  // namespace

dlg::DialogTemplate PageSetupTemplate() {
  using sys::ControlKind;
  dlg::DialogTemplate dialog;
  dialog.id = kIddPageSetup;
  dialog.caption = "Page Setup";
  dialog.width = 280;
  dialog.height = 130;
  dialog.controls = {
      {ControlKind::StaticText, -1, "Paper:", 10, 14, 80, 16},
      {ControlKind::ComboBox, kIdcPaper, "", 94, 10, 176, 120},
      {ControlKind::StaticText, -1, "Orientation:", 10, 48, 80, 16},
      {ControlKind::ComboBox, kIdcOrientation, "", 94, 44, 176, 60},
      {ControlKind::PushButton, dlg::kIdOk, "OK", 80, 90, 90, 28, false, false, true},
      {ControlKind::PushButton, dlg::kIdCancel, "Cancel", 180, 90, 90, 28},
  };
  return dialog;
}

PageSetup ProfilePageSetup() {
  PageSetup setup;
  if (App* app = App::Current()) {
    const std::string paper = app->GetProfileString(kSection, "Paper", "");
    // A stored name that FindPaper does not know is dropped, leaving the paper empty.
    if (print::FindPaper(paper)) setup.paper = paper;
    setup.landscape = app->GetProfileString(kSection, "Orientation", "") == "Landscape";
  }
  return setup;
}

void SaveProfilePageSetup(const PageSetup& setup) {
  App* app = App::Current();
  if (!app) return;
  app->WriteProfileString(kSection, "Paper", setup.paper);
  app->WriteProfileString(kSection, "Orientation", setup.landscape ? "Landscape" : "Portrait");
}

bool RunPageSetup(PageSetup& setup) {
  App* app = App::Current();
  if (app) {
    // A value means the back end showed its own page setup and carries the user's answer; an empty
    // optional falls through to the built-in dialog.
    if (std::optional<bool> shown = app->Back().RunPageSetup(setup)) return *shown;
  }
  PageSetupDialog dialog(setup);
  return dialog.DoModal() == dlg::kIdOk;
}

print::PrinterOptions PaperForPrinter(const PageSetup& setup, const std::string& printer) {
  print::PrinterOptions options;
  print::PaperSize paper = print::SystemPaper();
  if (printer != print::kPdfDevice) {
    std::vector<print::PaperSize> papers = print::Source().Papers(printer);
    if (!papers.empty()) paper = papers.front();
    options.landscape = print::Source().Landscape(printer);
  }
  // The setup's orientation counts only together with a known paper: an empty paper with landscape
  // false keeps a queue's landscape default, while a known paper with landscape false forces
  // portrait.
  if (const print::PaperSize* chosen = print::FindPaper(setup.paper)) {
    paper = *chosen;
    options.landscape = setup.landscape;
  }
  options.paperName = paper.name;
  options.paperWidthPt = paper.widthPt;
  options.paperHeightPt = paper.heightPt;
  return options;
}

}  // namespace vm::afx
