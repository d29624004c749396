// The print and printer selection dialogs.
#include "view/PrintDlg.h"

#include <vector>

#include "core/EngineMessages.h"
#include "layout/PrintJob.h"
#include "layout/PrintLayoutDepth.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/StyleSpec.h"
#include "view/PrintSettings.h"
#include "print/PrinterOptions.h"
#include "view/PrinterList.h"
#include "view/ViewHost.h"

namespace vm {
namespace {

// Interface texts 5 to 11 name the positions 0 to 6.
constexpr int kFirstPositionText = 5;
// The index is the position number, so the order must match the interface texts and the stored
// pageNumberPos and datePos: position 3 asks for text 8 and falls back to "Right Header".
const char* const kPositionTexts[kPrintPositionCount] = {"None",        "Left Header", "Middle Header", "Right Header",
                                                         "Left Footer", "Middle Footer", "Right Footer"};

std::string HostText(int index, const char* fallback) {
  ViewHost* host = CurrentViewHost();
  std::string text = host ? host->InterfaceText(index) : std::string();
  return text.empty() ? fallback : text;
}

// The document's associations of the kind, in their stored order.
std::vector<StyleSpec*> Associations(SgmlDoc* document, int kind) {
  // The pointers are borrowed from the document's own references. PrintSteps builds this vector
  // again to turn a row back into an association, so it must see the same associations as Init
  // did.
  std::vector<StyleSpec*> found;
  for (const CountedRef<StyleSpec>& spec : document->StyleSpecs())
    if (spec->Kind() == kind) found.push_back(spec.Get());
  return found;
}

std::unique_ptr<TagSet> WholeDocument(SgmlDoc* document) {
  auto set = std::make_unique<TagSet>();
  set->Append(document->Root(), document->Root(), 0);
  return set;
}

}  // namespace

// A missing selection is replaced at once, so Init can read the first entry without a null check.
// The document itself must exist, as its title and root are read directly.
PrintDlg::PrintDlg(SgmlDoc* document, ExtId* styleSheetId, std::unique_ptr<TagSet> selection, uint32_t displayOptions,
                   PrintDlgLoads loads)
    : document_(CountedRef<SgmlDoc>::Share(document)),
      styleSheetId_(CountedRef<ExtId>::Share(styleSheetId)),
      selection_(selection ? std::move(selection) : WholeDocument(document)),
      displayOptions_(displayOptions),
      loads_(std::move(loads)) {}

PrintDlg::~PrintDlg() = default;

int PrintDlg::Init() {
  SgmlDoc* document = document_.Get();
  SetItemText(kPrintTitleId, document->Title() ? document->Title() : HostText(kTextUntitled, "<untitled>"));
  // An empty set, or one starting at the root, offers nothing narrower than the document, so the
  // check box is disabled; with a real selection it starts checked.
  TagSetEntry* first = selection_->First();
  if (!first || first->Element() == document->Root())
    EnableItem(kPrintSelectionOnlyId, false);
  else
    CheckButton(kPrintSelectionOnlyId, 1);
  for (StyleSpec* spec : Associations(document, StyleSpec::kStyleSheet)) {
    // An unnamed association still gets a row, with empty text, because PrintSteps uses the row
    // number as an index. Skipping one would shift the later rows onto the wrong style sheets.
    int row = ListAdd(kPrintSheetsId, spec->GetName() ? spec->GetName() : "");
    if (styleSheetId_ && spec->Equals(*styleSheetId_)) ListSetCurSel(kPrintSheetsId, row);
  }
  for (StyleSpec* spec : Associations(document, StyleSpec::kNavigator))
    ListAdd(kPrintNavigatorsId, spec->GetName() ? spec->GetName() : "");
  // Rows go in by rising position, so the row number is the position: a saved setting selects its
  // row directly and PrintSteps stores the chosen row unchanged.
  for (int combo : {kPrintPageNumberId, kPrintDateId})
    for (int position = 0; position < kPrintPositionCount; ++position)
      ComboAdd(combo, HostText(kFirstPositionText + position, kPositionTexts[position]));
  const PrintSettings& settings = CurrentPrintSettings();
  ComboSetCurSel(kPrintPageNumberId, settings.pageNumberPos);
  ComboSetCurSel(kPrintDateId, settings.datePos);
  CheckButton(kPrintIndentId, settings.indentNavigators);
  CheckButton(kPrintTopRuleId, settings.topRule);
  CheckButton(kPrintBottomRuleId, settings.bottomRule);
  return 1;
}

int PrintDlg::Command(int id, int, int* result) {
  switch (id) {
    case kDlgIdOk:
      PrintSteps();
      *result = kDlgResultOk;
      return 0;
    case kDlgIdCancel:
      *result = kDlgResultCancel;
      return 0;
    default:
      return 1;
  }
}

void PrintDlg::PrintSteps() {
  PrintSettings& settings = CurrentPrintSettings();
  // A combo box without a choice keeps the setting.
  if (int chosen = ComboCurSel(kPrintPageNumberId); chosen >= 0) settings.pageNumberPos = chosen;
  if (int chosen = ComboCurSel(kPrintDateId); chosen >= 0) settings.datePos = chosen;
  settings.indentNavigators = IsChecked(kPrintIndentId) != 0;
  settings.topRule = IsChecked(kPrintTopRuleId) != 0;
  settings.bottomRule = IsChecked(kPrintBottomRuleId) != 0;
  // Comes before PageOptions is read for the job, so what the derived dialog stores in the
  // settings is there in time.
  TakeDate();

  SgmlDoc* document = document_.Get();
  const std::vector<StyleSpec*> sheets = Associations(document, StyleSpec::kStyleSheet);
  const int sheetRow = ListCurSel(kPrintSheetsId);
  // Without a valid row the first association is used: with two sheets and row -1, sheets[0]. With
  // no associations the loader gets null, which asks for the default style sheet.
  StyleSpec* sheetSpec = sheetRow >= 0 && sheetRow < static_cast<int>(sheets.size()) ? sheets[sheetRow]
                         : sheets.empty()                                          ? nullptr
                                                                                   : sheets.front();
  StyleSheet* sheet = loads_.styleSheet ? loads_.styleSheet(sheetSpec) : nullptr;

  // Every selected navigator prints, each pushed in front: the list ends up in reverse order.
  const std::vector<StyleSpec*> navigatorSpecs = Associations(document, StyleSpec::kNavigator);
  // Sized for the case that every row is selected, then cut to the number ListSelItems reports.
  std::vector<int> rows(navigatorSpecs.size());
  rows.resize(rows.empty() ? 0 : ListSelItems(kPrintNavigatorsId, rows.data(), static_cast<int>(rows.size())));
  std::vector<Navigator*> navigators;
  for (int row : rows)
    if (row >= 0 && row < static_cast<int>(navigatorSpecs.size()) && loads_.navigator)
      if (Navigator* navigator = loads_.navigator(navigatorSpecs[row]))
        navigators.insert(navigators.begin(), navigator);

  // An unchecked box discards the selection passed in. Either way selection_ moves into the job in
  // the next statement and is null afterwards, so these steps suit one run per dialog.
  if (!IsChecked(kPrintSelectionOnlyId)) selection_ = WholeDocument(document);
  auto* job = new PrintJob(document, sheet, displayOptions_, std::move(navigators), std::move(selection_),
                           settings.PageOptions());
  // Reformat must see the print setting for fitting graphics, but the flag is shared engine-wide,
  // so the former value is put back before Print. PrintDocView sets the flag again for its own
  // work.
  const bool fitWas = PrintFitGraphics();
  SetPrintFitGraphics(settings.fitGraphics);
  job->Reformat();
  SetPrintFitGraphics(fitWas);
  Print(job);
}

PrintDocDlg::PrintDocDlg(SgmlDoc* document, ExtId* styleSheetId, std::unique_ptr<TagSet> selection,
                         uint32_t displayOptions, PrintDlgLoads loads, PrintRun run)
    : PrintDlg(document, styleSheetId, std::move(selection), displayOptions, std::move(loads)), run_(std::move(run)) {}

int PrintDocDlg::Init() {
  if (PrinterList* printers = Printers()) printers->FillCombo(*this, kPrintPrinterId);
  return PrintDlg::Init();
}

int PrintDocDlg::Command(int id, int code, int* result) {
  if (id == kPrintSetupId) {
    // The chosen printer's page setup: its paper and orientation for the print to come.
    PrinterList* printers = Printers();
    PrinterEntry* printer = printers ? printers->Chosen(*this, kPrintPrinterId) : nullptr;
    // The page setup dialog is created only when there is a function to hand it to.
    if (printer && Loads().runDialog) Loads().runDialog(new PageSetupDlg(printer));
    return 1;
  }
  return PrintDlg::Command(id, code, result);
}

int PageSetupDlg::Init() {
  // Must come first: the paper name and orientation selected below are read from the entry's
  // options.
  printer_->TakeDefaults();
  int count = 0;
  const print::PaperSize* papers = print::PdfPapers(count);
  for (int i = 0; i < count; ++i) {
    ComboAdd(kPageSetupPaperId, papers[i].name);
    // Papers are matched by name; a stored name that is not in the table selects no row here.
    if (printer_->options.paperName == papers[i].name) ComboSetCurSel(kPageSetupPaperId, i);
  }
  ComboAdd(kPageSetupOrientationId, "Portrait");
  ComboAdd(kPageSetupOrientationId, "Landscape");
  ComboSetCurSel(kPageSetupOrientationId, printer_->options.landscape ? 1 : 0);
  return 1;
}

int PageSetupDlg::Command(int id, int, int* result) {
  switch (id) {
    case kDlgIdOk: {
      int count = 0;
      const print::PaperSize* papers = print::PdfPapers(count);
      // The row serves as an index into PdfPapers, which relies on Init adding the papers in table
      // order. Name, width and height change together; with no row chosen all three stay.
      const int paper = ComboCurSel(kPageSetupPaperId);
      if (paper >= 0 && paper < count) {
        printer_->options.paperName = papers[paper].name;
        printer_->options.paperWidthPt = papers[paper].widthPt;
        printer_->options.paperHeightPt = papers[paper].heightPt;
      }
      if (int orientation = ComboCurSel(kPageSetupOrientationId); orientation >= 0)
        printer_->options.landscape = orientation == 1;
      printer_->optionsSet = true;
      *result = kDlgResultOk;
      return 0;
    }
    case kDlgIdCancel:
      *result = kDlgResultCancel;
      return 0;
    default:
      return 1;
  }
}

void PrintDocDlg::TakeDate() { CurrentPrintSettings().TakeDate(); }

void PrintDocDlg::Print(PrintJob* job) {
  // Done before PrintDisplay, which gets its DC from the printer list. It also precedes the loop
  // check, so a refused print still takes over the chosen printer.
  if (PrinterList* printers = Printers()) printers->TakeChosen(*this, kPrintPrinterId);
  // A dialog opened from a host event while pages print does not start a second loop.
  if (PrintLoopRunning()) {
    // Print has taken over the job's use, so a refusal must give it up here; otherwise
    // PrintDisplay sees to it.
    job->Release();
    return;
  }
  PrintDisplay(job, run_);
}

int PrnSetupDlg::Init() {
  if (PrinterList* printers = Printers()) printers->FillCombo(*this, kPrnSetupPrinterId);
  return 1;
}

int PrnSetupDlg::Command(int id, int, int* result) {
  switch (id) {
    case kPrnSetupSetupId: {
      PrinterList* printers = Printers();
      // Setup works on the chosen entry without calling TakeChosen; that is left to OK.
      PrinterEntry* printer = printers ? printers->Chosen(*this, kPrnSetupPrinterId) : nullptr;
      if (printer && runDialog_) runDialog_(new PageSetupDlg(printer));
      return 1;
    }
    case kDlgIdOk:
      if (PrinterList* printers = Printers()) printers->TakeChosen(*this, kPrnSetupPrinterId);
      *result = kDlgResultOk;
      return 0;
    case kDlgIdCancel:
      *result = kDlgResultCancel;
      return 0;
    default:
      return 1;
  }
}

}  // namespace vm
