// The print dialog ("DlgPrint"): the printer, the style sheet and navigators among the document's
// associations, the page decorations and whether only the selection prints. OK builds a print job
// and hands it to Print; the decorations are the engine-wide print settings, so the dialog opens
// as it was last left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/CountedRef.h"
#include "layout/TagSet.h"
#include "view/Dlg.h"
#include "view/PrintLoop.h"

namespace vm {

class ExtId;
class Navigator;
class PrintJob;
class SgmlDoc;
class StyleSheet;
class StyleSpec;
struct PrinterEntry;

// Control ids of the print template.
inline constexpr int kPrintPrinterId = 101;
inline constexpr int kPrintTitleId = 102;
inline constexpr int kPrintSheetsId = 103;
inline constexpr int kPrintNavigatorsId = 104;
inline constexpr int kPrintSelectionOnlyId = 105;
inline constexpr int kPrintIndentId = 106;
inline constexpr int kPrintTopRuleId = 107;
inline constexpr int kPrintBottomRuleId = 108;
inline constexpr int kPrintPageNumberId = 109;
inline constexpr int kPrintDateId = 110;
inline constexpr int kPrintSetupId = 111;

// What the dialog loads through the engine: an association's style sheet (none: the default one)
// and navigator.
struct PrintDlgLoads {
  std::function<StyleSheet*(StyleSpec*)> styleSheet;
  std::function<Navigator*(StyleSpec*)> navigator;
  // Runs a dialog of the engine's over the print dialog (the page setup of its Setup button).
  std::function<int(Dlg*)> runDialog;
};

class PrintDlg : public Dlg {
 public:
  // The selection (none: the whole document) becomes the dialog's until a job takes it; the style
  // sheet's identifier preselects its association.
  PrintDlg(SgmlDoc* document, ExtId* styleSheetId, std::unique_ptr<TagSet> selection, uint32_t displayOptions,
           PrintDlgLoads loads);
  ~PrintDlg() override;

  DlgTemplateIndex TemplateIndex() override { return DlgTemplateIndex::kPrint; }
  int Init() override;
  int Command(int id, int code, int* result) override;

  virtual void TakeDate() = 0;
  // Prints the built job, whose use it takes.
  virtual void Print(PrintJob* job) = 0;

 protected:
  const PrintDlgLoads& Loads() const { return loads_; }

 private:
  void PrintSteps();

  CountedRef<SgmlDoc> document_;
  CountedRef<ExtId> styleSheetId_;
  std::unique_ptr<TagSet> selection_;
  uint32_t displayOptions_;
  PrintDlgLoads loads_;
};

// The engine's print dialog: the printer list in its combo box, and the job printed on the chosen
// printer through the print loop.
class PrintDocDlg : public PrintDlg {
 public:
  PrintDocDlg(SgmlDoc* document, ExtId* styleSheetId, std::unique_ptr<TagSet> selection, uint32_t displayOptions,
              PrintDlgLoads loads, PrintRun run);

  int Init() override;
  int Command(int id, int code, int* result) override;
  void TakeDate() override;
  void Print(PrintJob* job) override;

 private:
  PrintRun run_;
};

// The printer selection dialog ("DlgPrnSetup"): OK makes the chosen printer current; Setup opens
// the chosen printer's page setup through `runDialog` (nothing without one).
class PrnSetupDlg : public Dlg {
 public:
  explicit PrnSetupDlg(std::function<int(Dlg*)> runDialog = {}) : runDialog_(std::move(runDialog)) {}
  DlgTemplateIndex TemplateIndex() override { return DlgTemplateIndex::kPrinterSetup; }
  int Init() override;
  int Command(int id, int code, int* result) override;

 private:
  std::function<int(Dlg*)> runDialog_;
};

// The page setup ("DlgPageSetup") of the print dialog's Setup button: the chosen printer's paper
// and orientation, used by its next DC.
class PageSetupDlg : public Dlg {
 public:
  explicit PageSetupDlg(PrinterEntry* printer) : printer_(printer) {}
  DlgTemplateIndex TemplateIndex() override { return DlgTemplateIndex::kPageSetup; }
  int Init() override;
  int Command(int id, int code, int* result) override;

 private:
  PrinterEntry* printer_;
};

inline constexpr int kPageSetupPaperId = 101;
inline constexpr int kPageSetupOrientationId = 102;

inline constexpr int kPrnSetupPrinterId = 101;
inline constexpr int kPrnSetupSetupId = 102;

}  // namespace vm
