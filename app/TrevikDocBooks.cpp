// CTrevikDoc's publications beside the service manual: the five PDF book kinds chosen from a book
// list document, the electrical guide, and the F10 toggle into the link language.
#include <strings.h>

#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "PdfViewer.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "VariantToText.h"
#include "afx/App.h"
#include "sys/MessageBox.h"
#include "sys/PathMapping.h"

namespace trevik {
namespace {

// Yields an empty string both when there is no application object and when the resource cannot be
// loaded, so a caller cannot tell the two apart.
std::string LoadText(unsigned id) {
  vm::afx::App* app = vm::afx::App::Current();
  return app ? app->LoadString(id).value_or("") : "";
}

void ShowString(unsigned id) {
  if (vm::afx::App* app = vm::afx::App::Current()) app->MessageBox(id, vm::sys::kMbOk);
}

}  // namespace

// RegisterBookCommands keeps references to these rows inside its handlers, so the table has to
// live as long as the document can receive commands. The two strings of a row go into file and
// folder names as written. The maintenance row has "Ms" and "ms", so its two spellings are not
// interchangeable where paths are case-sensitive.
const BookKind kBookKinds[] = {
    {kIdDtcSummaries, kIdDtcCaption, "dtc", "dtc"},
    {kIdBatteryCare, kIdBatteryCareCaption, "bcm", "bcm"},
    {kIdMaintenanceSheets, kIdMaintenanceCaption, "Ms", "ms"},
    {kIdPdiManual, kIdPdiCaption, "pdi", "pdi"},
    {kIdStorageManual, kIdStorageCaption, "vst", "vst"},
};

void CTrevikDoc::RegisterBookCommands() {
  for (const BookKind& kind : kBookKinds) {
    // The captured reference binds to the table row itself and not to the loop variable, so it
    // stays valid after the loop ends.
    OnCommand(kind.command, [this, &kind](unsigned) { OnBookCommand(kind); });
    OnUpdate(kind.command, [](vm::afx::CmdUI& ui) { ui.Enable(true); });
  }
  OnCommand(kIdElectricalGuides, [this](unsigned) { OnElectricalGuides(); });
  OnUpdate(kIdElectricalGuides, [](vm::afx::CmdUI& ui) { ui.Enable(true); });
  OnCommand(kIdLinkLanguage, [this](unsigned) { OnLinkLanguage(); });
  OnUpdate(kIdLinkLanguage, [](vm::afx::CmdUI& ui) { ui.Enable(true); });
}

// With folder path "/d/x", folder name "x" and prefix "dtc" this gives "/d/x/dtcx.sgm".
std::string CTrevikDoc::BookListPath(const BookKind& kind) const {
  return dataFolderPath_ + "/" + kind.listPrefix + dataFolderName_ + ".sgm";
}

// Depends on bookPdfFolder_ as the last OnBookCommand left it. The folder and the language code
// are joined without a separator: "dtc", "en" and document "A1" give "dtcen/A1.pdf" below
// dataRoot_. An empty result means there is no path to use, and the caller must check for it.
std::optional<std::string> CTrevikDoc::BookPdfPath(const std::string& document) const {
  // The name comes from the book list: it must stay below the data folder.
  return vm::sys::JoinBelow(dataRoot_,
                            bookPdfFolder_ + languageCode_ + "/" + document + ".pdf");
}

std::string CTrevikDoc::ElectricalGuidePath() const {
  return dataFolderPath_ + "/" + dataFolderName_ + ".pdf";
}

// The PDF folder is stored in a member because the entry is activated later, through
// OnBookEntryActivated, which is not told which kind of book is open.
void CTrevikDoc::OnBookCommand(const BookKind& kind) {
  const std::string caption = LoadText(kind.caption);
  serviceManualMode_ = false;
  bookPdfFolder_ = kind.pdfFolder;
  vm::afx::App* app = vm::afx::App::Current();
  if (app) app->BeginWaitCursor();
  VehicleDatabase db = VehicleDb();
  CModelSelectDlg dialog(caption, db, *this);
  const bool confirmed = dialog.DoModal() == vm::dlg::kIdOk;
  // Ended before the test for a cancelled dialog, so both outcomes balance the BeginWaitCursor
  // above.
  if (app) app->EndWaitCursor();
  if (!confirmed) return;
  SetVehicleStatusPanes();
  // Built only after the dialog is confirmed, since BookListPath reads the data folder members at
  // the moment of the call and the dialog was handed this document to work on.
  const std::string list = BookListPath(kind);
  OnOpenDocument(list);
  CEngineHandle doc(LoadDocFile(list, PaneWindow(1), true));
  ShowNavigatorDoc(PaneWindow(1), doc.Get());
}

// Returns 1 on each path, whether or not a viewer was started. The attributes are read from the
// parent of a PTXT element; for other elements both names stay empty.
VmWord CTrevikDoc::OnBookEntryActivated(const CEngineHandle& entry) {
  // GoParent moves the handle it is called on, so the walk is done on a second handle and the
  // caller's entry keeps its place.
  CEngineHandle element;
  element.Assign(entry);
  std::string dtcDoc, vstDoc;
  if (strcasecmp(element.GetName().c_str(), "PTXT") == 0 && element.GoParent()) {
    dtcDoc = element.GetAttrValue("dtcdoc");
    vstDoc = element.GetAttrValue("vstdoc");
  }
  std::optional<std::string> viewer = QueryPdfViewer();
  if (!viewer || viewer->empty()) return 1;
  // The dtcdoc name wins when both attributes are filled; vstdoc counts only when dtcdoc is empty.
  const std::string& document = !dtcDoc.empty() ? dtcDoc : vstDoc;
  // With no document named, the viewer is still started, but without a file.
  if (document.empty()) {
    LaunchProgram(*viewer, "");
    return 1;
  }
  if (std::optional<std::string> pdf = BookPdfPath(document)) LaunchProgram(*viewer, *pdf);
  return 1;
}

void CTrevikDoc::OnElectricalGuides() {
  // The vehicle must be chosen first, because ElectricalGuidePath is made from the data folder
  // members alone.
  if (!SelectVehicle(LoadText(kIdElectricalCaption))) return;
  std::optional<std::string> viewer = QueryPdfViewer();
  if (viewer && !viewer->empty()) LaunchProgram(*viewer, ElectricalGuidePath());
}

// Takes the first row in rowid order. A database that does not open, a failed query, an empty
// table or an unreadable field leaves linkLanguage_ unchanged, so OnLinkLanguage tests it again
// after the call.
void CTrevikDoc::ReadLinkLanguage() {
  VehicleDatabase db = VehicleDb();
  if (!db.Open()) return;
  vm::afx::Recordset rs;
  if (db.OpenRecordset(rs, "SELECT pk_link_lang FROM t_link_lang ORDER BY rowid")) {
    vm::afx::Variant value;
    if (!rs.IsEOF() && rs.GetFieldValue(0, value)) linkLanguage_ = VariantToText(value);
    rs.Close();
  }
  db.Close();
}

// Swaps the last two characters of the data folder name for the link language and keeps the file
// name. With folder "ab12en", language "fr" and current file "/d/ab12en/s1.sgm", the result is
// "ab12fr/s1.sgm" below dataRoot_.
std::optional<std::string> CTrevikDoc::LinkLanguagePath() const {
  // The sizes are unsigned, so a name shorter than two characters would make the subtraction below
  // wrap round.
  if (dataFolderName_.size() < 2) return std::nullopt;
  std::string name = currentFile_;
  const size_t slash = currentFile_.rfind('/');
  if (slash != std::string::npos) {
    // The slash stays at the front of the name, which is why the last step adds one only when none
    // is there. A name of fewer than four characters, slash included, is reduced to nothing before
    // ".sgm" is added.
    name = currentFile_.substr(slash);
    name = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + ".sgm";
  }
  // The language comes from the database: the folder it names must stay below DataPath.
  return vm::sys::JoinBelow(dataRoot_,
                            dataFolderName_.substr(0, dataFolderName_.size() - 2) +
                                linkLanguage_ + (name.starts_with("/") ? "" : "/") + name);
}

void CTrevikDoc::OnLinkLanguage() {
  if (linkLanguage_.empty()) ReadLinkLanguage();
  if (linkLanguage_.empty()) return;
  if (CMainFrame* frame = Frame()) frame->ActivatePane(3);
  const VmHWnd pane = PaneWindow(3);
  CEngineHandle first, root;
  first.SetFirstVisible(pane);
  root.SetViewRoot(pane);
  // Both places are saved as text before another document is loaded, because a handle belongs to
  // one document while a ladder can be tried in the other language's file.
  const std::string firstLadder = first.GetLocation();
  const std::string rootLadder = root.GetLocation();
  const bool back = linkLanguageOn_;
  std::optional<std::string> linkPath = LinkLanguagePath();
  // Going back needs only currentFile_, so a missing link path stops the toggle in one direction
  // only.
  if (!back && !linkPath) return;
  CEngineHandle doc(LoadDocFile(back ? currentFile_ : *linkPath, pane, false));
  // A file that is not there leaves the toggle as it was, so the next F10 tries again.
  if (!doc.IsValid()) return;
  linkLanguageOn_ = !back;
  if (back) {
    ShowOwnLanguageAt(rootLadder, firstLadder);
    return;
  }
  const VmWord sheets = CallVmGetDocSshCount(doc.Get());
  // The last sheet is used: with a count of 3 the index is 2. A count of zero gives a null sheet.
  CEngineHandle sheet(sheets > 0 ? CallVmLoadDocSsh(doc.Get(), sheets - 1, nullptr, 0) : 0);
  ShowDocInWindowRaw(pane, doc.Get(), sheet.Get(), 0, 0, 0, 0, displayOptions_);
  CEngineHandle position, start;
  position.SetRoot(doc.Get());
  start.SetRoot(doc.Get());
  // The position must be found exactly, while the start may settle for a shortened ladder. If
  // either fails, the own language is shown again at the saved places and the flag set above is
  // taken back.
  if (!position.MoveTo(firstLadder) ||
      (!start.MoveTo(rootLadder) && !ShortenLadderUntilFound(&start, rootLadder))) {
    ShowString(kIdErrLinkSectionNotFound);
    ShowOwnLanguageAt(rootLadder, firstLadder);
    linkLanguageOn_ = false;
    return;
  }
  ShowDocInWindow(pane, doc.Get(), sheet.Get(), 0, 0, &start, &position, displayOptions_);
}

// Reloads currentFile_, which the toggle never changes, and shows it twice: first without a place,
// then with handles rooted in the newly loaded document. A failed load returns before anything is
// shown.
void CTrevikDoc::ShowOwnLanguageAt(const std::string& startLadder,
                                   const std::string& positionLadder) {
  if (CMainFrame* frame = Frame()) frame->ActivatePane(3);
  const VmHWnd pane = PaneWindow(3);
  CEngineHandle doc(LoadDocFile(currentFile_, pane, false));
  if (!doc.IsValid()) return;
  ShowDocInWindowRaw(pane, doc.Get(), 0, 0, 0, 0, 0, displayOptions_);
  CEngineHandle start, position;
  start.SetRoot(doc.Get());
  position.SetRoot(doc.Get());
  start.MoveTo(startLadder);
  position.MoveTo(positionLadder);
  ShowDocInWindow(pane, doc.Get(), 0, 0, 0, &start, &position, displayOptions_);
}

}  // namespace trevik
