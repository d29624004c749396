// CTrevikDoc's four searches: the current document (local), the vehicle's files of chosen
// information types (global), an SRO number and a torque table; the match list opens a hit.
#include <strings.h>

#include <memory>

#include "DocTypeTable.h"
#include "EngineHelpers.h"
#include "EngineViews.h"
#include "EngineStubs.h"
#include "GlobalSearchDlg.h"
#include "MainFrame.h"
#include "SearchDialogs.h"
#include "SearchHitPlaces.h"
#include "SearchProgress.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "VariantToText.h"
#include "afx/App.h"
#include "sys/MessageBox.h"
#include "sys/PathMapping.h"
#include "wnd/Window.h"

namespace trevik {
namespace {

std::string LoadText(unsigned id) {
  vm::afx::App* app = vm::afx::App::Current();
  return app ? app->LoadString(id).value_or("") : "";
}

void ShowText(const std::string& text) {
  if (vm::afx::App* app = vm::afx::App::Current()) app->MessageBox(text, vm::sys::kMbOk);
}

// The wait cursor for a scope.
class WaitCursor {
 public:
  WaitCursor() : app_(vm::afx::App::Current()) {
    if (app_) app_->BeginWaitCursor();
  }
  ~WaitCursor() {
    if (app_) app_->EndWaitCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  vm::afx::App* app_;
};

// The off-screen search view: a hidden window of the frame (the search's own frame) holding a
// CSearchView, the document's fourth view while the search runs, which the candidate files are
// laid out and queried in.
class SearchWindow {
 public:
  SearchWindow(vm::wnd::WindowHandle frame, vm::afx::Document& document) {
    vm::wnd::WindowSpec spec;
    spec.parent = frame;
    spec.style = vm::wnd::kWsChild;
    spec.rect = {0, 0, 640, 480};
    window_ = vm::wnd::CreateWindow(spec);
    if (!window_) return;
    view_ = std::make_unique<CSearchView>();
    if (view_->Create(window_, 0)) {
      vm::wnd::MoveWindow(view_->Window(), 0, 0, 640, 480, false);
      document.AddView(view_.get());
    } else {
      view_.reset();
    }
  }
  ~SearchWindow() {
    if (view_) CallVmCloseView(view_->Window());
    view_.reset();  // leaves the document and takes its window along
    if (window_) vm::wnd::DestroyWindow(window_);
  }
  SearchWindow(const SearchWindow&) = delete;
  SearchWindow& operator=(const SearchWindow&) = delete;
  VmHWnd Get() const { return view_ ? view_->Window() : 0; }

 private:
  vm::wnd::WindowHandle window_ = 0;
  std::unique_ptr<CSearchView> view_;
};

bool SameRange(const VmRangeRecord& a, const VmRangeRecord& b) { return a.start == b.start && a.length == b.length; }

}  // namespace

void CTrevikDoc::RegisterSearchCommands() {
  OnCommand(kIdLocalSearch, [this](unsigned) { OnLocalSearch(); });
  OnUpdate(kIdLocalSearch, [](vm::afx::CmdUI& ui) { ui.Enable(true); });
  OnCommand(kIdGlobalSearch, [this](unsigned) { OnGlobalSearch(); });
  OnCommand(kIdSroSearch, [this](unsigned) { OnSroSearch(); });
  OnCommand(kIdTorqueSearch, [this](unsigned) { OnTorqueSearch(); });
  for (unsigned id : {kIdGlobalSearch, kIdSroSearch, kIdTorqueSearch})
    OnUpdate(id, [this](vm::afx::CmdUI& ui) { ui.Enable(serviceManualMode_); });
}

void CTrevikDoc::OnLocalSearch() {
  // One at a time: asked again, the open one comes to the front.
  if (localSearch_) {
    localSearch_->Raise();
    return;
  }
  auto dialog = std::make_unique<CLocalSearchDlg>(*this);
  dialog->Create();
  localSearch_ = std::move(dialog);
  if (localSearch_->Ended()) CloseLocalSearch();
}

void CTrevikDoc::TendLocalSearch() {
  if (!localSearch_) return;
  localSearch_->PlayDueActions();
  if (localSearch_->Ended()) CloseLocalSearch();
}

bool CTrevikDoc::LocalSearchShown() const { return localSearch_ != nullptr; }

void CTrevikDoc::CloseLocalSearch() {
  // Taken out first, as the match list is: nothing reached while it closes finds it half gone.
  std::unique_ptr<CLocalSearchDlg> dialog = std::move(localSearch_);
  if (dialog) dialog->DestroyWindow();
}

void CTrevikDoc::SaveViewPosition(std::string* start, std::string* first) {
  CEngineHandle root, visible;
  root.SetViewRoot(PaneWindow(3));
  visible.SetFirstVisible(PaneWindow(3));
  *start = root.GetLocation();
  *first = visible.GetLocation();
}

void CTrevikDoc::RestoreViewPosition(const std::string& start, const std::string& first) {
  const VmHWnd pane = PaneWindow(3);
  CEngineHandle doc(LoadDocFile(currentFile_, pane, true));
  if (!doc.IsValid()) return;
  CEngineHandle startElement, firstElement;
  startElement.SetRoot(doc.Get());
  firstElement.SetRoot(doc.Get());
  startElement.MoveTo(start);
  firstElement.MoveTo(first);
  ShowDocInWindow(pane, doc.Get(), 0, 0, 0, &startElement, &firstElement, displayOptions_);
}

void CTrevikDoc::ClearSearchResults() {
  foundFiles_.clear();
  hitTitles_.clear();
  hitRanges_.clear();
  unopenedFiles_.clear();
}

namespace {

constexpr char kNotSearched[] = "Not searched, cannot be opened: ";

// "No match" says which files were not searched: a few by name, the rest counted.
std::string NotSearchedText(const std::vector<std::string>& files) {
  constexpr size_t kNamed = 5;
  std::string text;
  for (size_t i = 0; i < files.size() && i < kNamed; ++i) text.append("\n").append(kNotSearched).append(files[i]);
  if (files.size() > kNamed) text += "\n... and " + std::to_string(files.size() - kNamed) + " more";
  return text;
}

}  // namespace

std::vector<std::string> CTrevikDoc::MatchListLines() const {
  std::vector<std::string> lines;
  lines.reserve(hitTitles_.size() + unopenedFiles_.size());
  lines = hitTitles_;
  for (const std::string& file : unopenedFiles_) lines.push_back(kNotSearched + file);
  return lines;
}

void CTrevikDoc::OnGlobalSearch() {
  // A new search replaces the list of the last one.
  CloseMatchList();
  // The dialog comes back after a message as the technician left it.
  GlobalSearchRequest shown;
  for (;;) {
    ClearSearchResults();
    typeDigits_.clear();
    docType_ = kDocTypeNone;
    matchListOpen_ = true;
    std::string start, first;
    SaveViewPosition(&start, &first);
    CGlobalSearchDlg dialog(shown);
    if (dialog.DoModal() != vm::dlg::kIdOk) {
      matchListOpen_ = false;
      return;
    }
    const GlobalSearchRequest& request = dialog.Request();
    shown = request;
    bool whole = true;
    {
      WaitCursor wait;
      // An empty text and a query that reads no files go back to the dialog, as no match does.
      if (request.text.empty()) {
        ShowText(LoadText(kIdErrNoSearchString));
        continue;
      }
      GlobalFileQuery query = BuildFileQuery(request, [](const std::string& key) { return DtdName(key); });
      typeDigits_ = query.typeDigits;
      std::vector<std::string> names;
      if (!ReadMatchingFiles(query.sql, request.text, &names)) continue;
      markQuery_ = MarkQuery(query.search);
      whole = SearchFiles(names, query.search);
    }
    if (currentDocument_) {
      RestoreViewPosition(start, first);
      SyncNavigatorCursorTo("");
    }
    if (typeDigits_.size() == 1) docType_ = typeDigits_[0] - '0';
    if (foundFiles_.size() != 1) {
      RunMatchList();
      return;
    }
    // A search cancelled before it found anything says nothing of the files it did not search.
    if (whole) ShowText(LoadText(kIdErrNoMatches) + request.text + ">" + NotSearchedText(unopenedFiles_));
  }
}

bool CTrevikDoc::ReadMatchingFiles(const std::string& sql, const std::string& text,
                                   std::vector<std::string>* names) {
  VehicleDatabase db = VehicleDb();
  std::optional<std::int64_t> key = ParseModelKey(modelKey_);
  if (!db.Open()) return false;
  vm::afx::Recordset rs;
  bool ok = rs.Open(db.Db(), sql, {key ? vm::afx::SqlParam(*key) : vm::afx::SqlParam(std::string())});
  while (ok && !rs.IsEOF()) {
    names->push_back(GetFileNameField(rs));
    ok = rs.MoveNext();
  }
  rs.Close();
  db.Close();
  if (!ok) {
    ShowText(LoadText(kIdErrReadFileCont));
    return false;
  }
  if (names->empty()) {
    ShowText("Error6:No files found which contained <" + text + ">");
    return false;
  }
  return true;
}

bool CTrevikDoc::SearchFiles(const std::vector<std::string>& names, const FileSearch& search) {
  WaitCursor wait;
  CMainFrame* frame = Frame();
  SearchWindow window(frame ? frame->Window() : 0, *this);
  if (!window.Get()) return true;
  bool whole = true;
  // The text is one literal text whatever characters it holds, never a pattern or a phrase of
  // the query language; the elements it must lie in are found by walking up from each hit.
  // The hidden view need not move to a hit.
  const VmWord flags = (search.matchCase ? kFindMatchCase : 0) + kFindWholeText + kFindNoMove;
  const BlockNames blockNames = ProfileBlockNames();
  if (CheckCd()) {
    SearchProgress progress(names.size());
    for (size_t index = 0; index < names.size() && progress.Step(index, names[index]); ++index) {
      // A file that cannot be opened is named, so that no match never means "not searched".
      std::optional<std::string> path = vm::sys::JoinBelow(dataFolderPath_, names[index]);
      if (!path) {
        unopenedFiles_.push_back(names[index]);
        continue;
      }
      CEngineHandle doc(LoadDocFile(*path, 0, false));
      if (!doc.IsValid()) {
        unopenedFiles_.push_back(*path);
        continue;
      }
      ShowDocInWindowRaw(window.Get(), doc.Get(), 0, 0, 0, 0, 0, displayOptions_);
      std::vector<VmRangeRecord> hits;
      if (CallVmFindText(window.Get(), search.text.c_str(), flags) > 0) hits = ViewRanges(window.Get());
      ListHits(*path, doc.Get(), hits, search, blockNames, progress);
      CallVmCloseView(window.Get());
      UnloadDocument(doc.Get());
    }
    whole = !progress.Cancelled();
  }
  std::string query;
  for (const std::string& part : QueryParts(search)) query += (query.empty() ? "" : " or ") + part;
  foundFiles_.push_back(query);
  return whole;
}

void CTrevikDoc::ListHits(const std::string& path, VmHDoc doc, const std::vector<VmRangeRecord>& hits,
                          const FileSearch& search, const BlockNames& blockNames, SearchProgress& progress) {
  // Each hit climbs once, whatever the number of parts.
  HitPlaces places(doc, search.elements, blockNames, search.titlesOnly);
  const std::vector<HitPlaces::Place> located = places.LocateListed(hits, [&progress] { progress.Pump(); });
  CEngineHandle root;
  root.SetRoot(doc);
  const std::string label = GetLocationText(root) + "  :  ";
  // A hit of the block listed last adds no line (its title is not even read): a line opens its
  // block, which shows every hit there.
  std::optional<VmRangeRecord> lastBlock;
  for (size_t part = 0; part < search.elements.size() && part < HitPlaces::kMaxElements; ++part) {
    for (const HitPlaces::Place& place : located) {
      if (!place.inElement[part]) continue;
      const VmRangeRecord block = place.block >= 0 ? places.BlockRange(place.block) : VmRangeRecord{0, 0};
      if (lastBlock && SameRange(*lastBlock, block)) continue;
      lastBlock = block;
      std::string title;
      static const std::string kNoTitle;
      const std::string& blockTitle = place.block >= 0 ? places.BlockTitle(place.block) : kNoTitle;
      title.reserve(label.size() + blockTitle.size());
      title.append(label).append(blockTitle);
      AddHit(std::move(title), path, place.hit);
    }
  }
}

void CTrevikDoc::AddHit(std::string title, const std::string& file, const VmRangeRecord& hit) {
  // The file goes in with its title, so line i of the list always opens the file of hit i.
  hitTitles_.push_back(std::move(title));
  foundFiles_.push_back(file);
  hitRanges_.push_back(hit);
}

void CTrevikDoc::RunMatchList() {
  if (matchList_) matchList_->DestroyWindow();
  auto list = std::make_unique<CMatchListDlg>(*this);
  list->Create();
  matchList_ = std::move(list);
  if (matchList_->Ended()) CloseMatchList();
}

void CTrevikDoc::TendMatchList() {
  if (!matchList_) return;
  matchList_->PlayDueActions();
  if (matchList_->Ended()) CloseMatchList();
}

bool CTrevikDoc::MatchListShown() const { return matchList_ != nullptr; }

void CTrevikDoc::CloseMatchList() {
  if (!matchList_) return;
  // Taken out first: nothing reached while it closes finds a list half gone.
  std::unique_ptr<CMatchListDlg> list = std::move(matchList_);
  list->DestroyWindow();
  list.reset();
  typeDigits_.clear();
  ClearSearchResults();
  markQuery_ = {};
  matchListOpen_ = false;
  torqueMode_ = false;
}

void CTrevikDoc::OpenMatch(size_t line, const vm::dlg::DialogModel::Place* list) {
  if (line >= hitTitles_.size() || line >= foundFiles_.size() || line >= hitRanges_.size()) return;
  const std::string file = foundFiles_[line];
  const VmRangeRecord hit = hitRanges_[line];
  OnOpenDocument(file);
  if (vm::afx::App* app = vm::afx::App::Current()) app->AddToRecentFileList(file);
  currentFile_ = file;
  PositionOnHit(file, hit);
  if (CMainFrame* frame = Frame()) frame->ActivatePane(3);
  // Marked where the block shows them; the view stays at the block's heading unless the hit
  // lies below the first screen.
  CallVmFindText(PaneWindow(3), markQuery_.first.c_str(), markQuery_.second | kFindNoMove);
  ScrollHitIntoView(PaneWindow(3), hit);
  // Under the list, the hit moves clear of it.
  // The step tracking takes over from the view as opened: its first scroll, not the list's
  // closing, moves the selection from the marked hits to the step read.
  if (list) KeepHitClearOf(PaneWindow(3), *list, hit);
  currentStep_.SetFirstVisible(PaneWindow(3));
  SyncNavigatorCursorTo("");
}

void CTrevikDoc::OnSroSearch() {
  std::string start, first;
  SaveViewPosition(&start, &first);
  std::string shown;
  for (;;) {
    CSroSearchDlg dialog(shown);
    if (dialog.DoModal() != vm::dlg::kIdOk) return;
    const std::string sro = dialog.Text();
    shown = sro;
    VehicleDatabase db = VehicleDb();
    if (!db.Open()) return;
    std::optional<std::int64_t> key = ParseModelKey(modelKey_);
    vm::afx::Recordset rs;
    const bool opened = rs.Open(
        db.Db(), "SELECT * FROM t_file_sect_num WHERE sro = ? AND fk_modl = ? ORDER BY rowid",
        {vm::afx::SqlParam(sro), key ? vm::afx::SqlParam(*key) : vm::afx::SqlParam(std::string())});
    if (!opened) {
      db.Close();
      ShowText(LoadText(kIdErrOpenFileSectNum));
      return;
    }
    const std::string file = rs.IsEOF() ? "" : GetFileNameField(rs);
    const bool none = rs.IsEOF();
    rs.Close();
    db.Close();
    if (none) {
      ShowText(LoadText(kIdErrInvalidSro) + sro);
      continue;
    }
    std::optional<std::string> path = vm::sys::JoinBelow(dataFolderPath_, file);
    if (!path) return;
    linkText_ = sro;
    OnOpenDocument(*path);
    currentFile_ = *path;
    PositionOnTarget(*path, 1, "", 1);
    SyncNavigatorCursorTo("");
    if (CMainFrame* frame = Frame()) frame->ShowFigureLayout();
    return;
  }
}

int CTrevikDoc::ReadTorqueFiles(std::vector<std::string>* names) {
  VehicleDatabase db = VehicleDb();
  if (!db.Open()) return 0;
  std::optional<std::int64_t> key = ParseModelKey(modelKey_);
  vm::afx::Recordset rs;
  if (!rs.Open(db.Db(), "SELECT * FROM t_file_cont WHERE torque = 'Yes' AND fk_modl = ? ORDER BY rowid",
               {key ? vm::afx::SqlParam(*key) : vm::afx::SqlParam(std::string())})) {
    db.Close();
    ShowText(LoadText(kIdErrOpenFileCont));
    return 0;
  }
  if (rs.IsEOF()) {
    rs.Close();
    db.Close();
    ShowText(LoadText(kIdErrNoTorqueTables));
    return 0;
  }
  bool ok = true;
  while (ok && !rs.IsEOF()) {
    names->push_back(GetFileNameField(rs));
    ok = rs.MoveNext();
  }
  rs.Close();
  db.Close();
  if (!ok) {
    ShowText(LoadText(kIdErrReadFileCont));
    return 0;
  }
  return 1;
}

void CTrevikDoc::OnTorqueSearch() {
  CloseMatchList();
  ClearSearchResults();
  std::string start, first;
  SaveViewPosition(&start, &first);
  std::string shown;
  for (;;) {
    CTorqueSearchDlg dialog(shown);
    if (dialog.DoModal() != vm::dlg::kIdOk) return;
    const std::string part = dialog.Text();
    shown = part;
    bool whole = true;
    torqueMode_ = true;
    if (part.empty()) continue;
    std::vector<std::string> names;
    {
      WaitCursor wait;
      if (!ReadTorqueFiles(&names)) {
        torqueMode_ = false;
        return;
      }
      FileSearch search{part, {"spec"}};
      markQuery_ = MarkQuery(search);
      whole = SearchFiles(names, search);
    }
    if (currentDocument_) {
      RestoreViewPosition(start, first);
      SyncNavigatorCursorTo("");
    }
    if (foundFiles_.size() == 1) {
      if (whole) ShowText("Error6:No files found which contained <" + part + ">" + NotSearchedText(unopenedFiles_));
      ClearSearchResults();
      continue;
    }
    foundFiles_.push_back(part);
    docType_ = kDocTypeSpecification;
    RunMatchList();
    return;
  }
}

}  // namespace trevik
