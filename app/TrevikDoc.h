// The viewer's one document and the controller of a run: the chosen vehicle and its data folder,
// the navigator, the service document in the document pane, the history, the searches' handles
// and the graphical navigator. It opens documents through the engine into the frame's panes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineHandle.h"
#include "GlobalSearchDlg.h"
#include "GraphNavigator.h"
#include "HistoryEntry.h"
#include "ModelSelectDlg.h"
#include "SearchHitPlaces.h"
#include "NavCursor.h"
#include "VehicleDatabase.h"
#include "afx/CmdUI.h"
#include "afx/Document.h"
#include "afx/View.h"
#include "api/Vellumat.h"

namespace trevik {

class CMainFrame;
class CLocalSearchDlg;
class CMatchListDlg;
class SearchProgress;

// The information type of the document shown: 0 none, 3 disassembly, 4 in vehicle, 5 vehicle
// specifications, 6 diagnostics, 7 remove, 8 general procedures, 9 description and operation.
inline constexpr int kDocTypeNone = 0;

// Host view flags for the document pane: drag selection and re-layout on changes.
inline constexpr VmWord kDocDisplayOptions = VM_VIEW_DRAG_SELECT | VM_VIEW_RELAYOUT_ON_CHANGE;

// One kind of PDF book: its command, the caption of the vehicle dialog, the prefix of its book
// list document and the folder (before the language code) that holds its PDF files.
struct BookKind {
  unsigned command;
  unsigned caption;
  const char* listPrefix;
  const char* pdfFolder;
};
extern const BookKind kBookKinds[5];

class CTrevikDoc : public vm::afx::Document, public VehicleSelectionHost {
 public:
  CTrevikDoc();
  ~CTrevikDoc() override;

  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  void OnCloseDocument() override;
  // Gives back every engine handle the document holds; safe to repeat. The frame calls it before
  // it stops the engine.
  void ReleaseHandles();

  // 1 the navigator pane, 2 the graphics pane, 3 the document pane; null otherwise.
  vm::afx::View* GetView(int n) const;
  // The window of that pane, 0 when there is none.
  VmHWnd PaneWindow(int n) const;
  CMainFrame* Frame() const;

  // The data folder must be there; otherwise the user is asked for the medium.
  bool CheckCd();
  // A file below the data folder in the document pane alone, with its type and title.
  void OpenSectionFile(const std::string& fileName, int docType, const std::string& title);

  // Target positioning and procedure steps (TrevikDocPosition.cpp). The document pane already
  // shows the file. Label: empty for links, a hit title for searches, "Specifications" for a
  // specification. False when an information-type block it looked for is missing.
  bool PositionOnTarget(const std::string& path, int procedure, const std::string& label,
                        int addHistory);
  // Leaves in result the element the query and label match, or no handle.
  void FindLabelledTarget(VmHDoc doc, const std::string& query, std::string label,
                          CEngineHandle* result);
  // The element's SRO attribute equals the link text and, unless title is empty, its first
  // child's text is the title; the element may have moved to that child.
  bool MatchSroAttribute(const std::string& title, CEngineHandle* element);
  // The block holding the hit (SearchHitPlaces.h) in the document pane from its heading, or the
  // whole document when no block holds it; the type, history entry and panes as for a target.
  void PositionOnHit(const std::string& path, const VmRangeRecord& hit);
  // Scrolls the hit to the top, a line of what goes before above it, unless the pane shows it.
  static void ScrollHitIntoView(VmHWnd pane, const VmRangeRecord& hit);
  std::string GetTypeElementName() const;
  void SetTypeFromElement(const CEngineHandle& element);
  // Leaves the element on the enclosing information-type element, when there is one.
  void SetTypeFromAncestor(CEngineHandle* element);
  void ShowTargetBlock(CEngineHandle* target, CEngineHandle* root);
  void ArrangePanesForType();
  void SelectStep(const CEngineHandle& element);
  void MoveToStepGroup(CEngineHandle* element) const;
  // False when the element is itself a step group.
  bool SyncStepFigure(CEngineHandle* element, VmHWnd view, bool forward);
  void ShowStepFigure(VmHWnd view, const CEngineHandle& stepGroup);
  const CEngineHandle& CurrentStep() const { return currentStep_; }

  // Links (TrevikDocLinks.cpp).
  void FollowCrossReference(const CEngineHandle& element);
  void ShowIdInDocumentPane(const std::string& id);
  // False only for a Remove section whose first REMINST holds a second PROCSTEP.
  bool IsSingleProcedureTarget(const std::string& fileName);
  void ShowTargetInDocumentPane(const CEngineHandle& target);

  // Navigation and view commands (TrevikDocNavigate.cpp).
  void ScrollSpecToTop();
  void ScrollTableIntoView();
  // After a target was shown: Specification documents from the top, others with a table's head.
  void AdjustShownTarget();
  void OnBottom();
  void OnGoForward();
  void OnZoom(unsigned command);
  void OnUpdateZoom(vm::afx::CmdUI& ui);
  // The bottom toolbar's two zoom buttons run these commands.
  void RetargetZoomButtons(unsigned in, unsigned out);
  // Text Larger (+2) and Smaller (-2) of the [DTD] Root style's FONT-SIZE.
  void OnTextSize(int delta);
  void OnNormalSize();
  void OnFullScreen();
  void OnTextNavigator();
  void OnGraphicalNavigator();
  void ShowCurrentNavigator();
  // The graphical navigator's current page in the navigator pane.
  void ShowGraphNavPage();
  void OnHelpContents();
  // System, group and section numbers of the first SYSTEM element from the element on ("10-1"),
  // also kept as the location text; empty without one.
  std::string GetLocationText(const CEngineHandle& from);
  const std::string& LocationText() const { return locationText_; }
  // The navigator cursor on the entry of a location (empty: the document pane's own) with an
  // extra text, shown in the navigator pane unless the graphical navigator is on.
  void SyncNavigatorCursor(const std::string& location, const std::string& extra);
  void SyncNavigatorCursorTo(const std::string& location);
  bool FullScreen() const { return fullScreen_; }

  // Printing (TrevikDocPrint.cpp): the requests the document pane's next print consumes.
  bool TakePrintView();
  bool TakePrintGraphic();
  std::string TakePrintText();
  void SendPrintToDocumentPane();
  void OnPrintGraphic();
  // A figure double-clicked in the document pane opens in the zoom window.
  void OpenFigureZoom(const CEngineHandle& figure, const vm::afx::View& view);
  // The navigator entry's anchor: the link followed, the section positioned on and adjusted.
  void FollowNavigatorAnchor(const CEngineHandle& anchor);
  // The next link-language switch starts from the vehicle's own language.
  void ClearLinkLanguage() { linkLanguageOn_ = false; }

  // The history (TrevikDocHistory.cpp).
  void AddHistory(const std::string& path, int conditionFlag);
  bool IsCurrentEntry(const HistoryEntry& entry) const;
  std::string GetShownTitle() const;
  void ShowHistoryEntry();
  void OnGoBack();
  const std::vector<HistoryEntry>& History() const { return history_; }
  int HistoryPosition() const { return historyPosition_; }
  bool BackAvailable() const { return backAvailable_; }
  bool ForwardAvailable() const { return forwardAvailable_; }
  const std::string& LinkText() const { return linkText_; }
  void SetLinkText(std::string text) { linkText_ = std::move(text); }
  void SetMatchListOpen(bool open) { matchListOpen_ = open; }

  bool HasCurrentDocument() const { return currentDocument_; }
  // Whether the document pane holds a selection, as the engine last said.
  bool HasSelection() const { return selection_; }
  bool NavigatorAbsent() const { return navigatorAbsent_; }
  const std::string& CurrentFile() const { return currentFile_; }
  int DocType() const { return docType_; }
  void SetDocType(int type) { docType_ = type; }
  VmWord DisplayOptions() const { return displayOptions_; }
  VmHDoc Navigator() const { return navigator_; }
  CNavCursor& NavCursor() { return navCursor_; }
  CGraphNavigator* GraphNavigator() const { return graphNavigator_.get(); }
  bool GraphNavigatorMode() const { return graphNavigatorMode_; }
  bool ServiceManualMode() const { return serviceManualMode_; }
  void SetServiceManualMode(bool on) { serviceManualMode_ = on; }
  const std::string& DataRoot() const { return dataRoot_; }
  const std::string& DataFolderPath() const { return dataFolderPath_; }
  void SetDataFolderPath(std::string path) { dataFolderPath_ = std::move(path); }

  // The vehicle database and the change of vehicle (TrevikDocVehicle.cpp). Each lookup opens
  // [Database] Path read-only and closes it again; failures are shown in message boxes.
  // The database of [Database] Path, not yet open (VehicleDatabase opens and reads it).
  VehicleDatabase VehicleDb() const;
  // The file holding a section or an SRO of the current vehicle; empty after a bad-link box.
  std::string FindFileForLink(const std::string& key, bool isSection, bool checkType);
  bool HasTypeEntry(vm::afx::Recordset& rs) const;
  std::string GetFileNameField(vm::afx::Recordset& rs) const;
  // A What's-New link's vehicle; false when no row has that year and model code.
  bool SelectVehicleByYear(const std::string& year, const std::string& modelCode);
  void ResetHistory();
  // Dialog 177 with the caption; on OK the start file and a fresh history. True when confirmed.
  bool SelectVehicle(const std::string& caption);
  void SetVehicleStatusPanes();
  std::string DataPath() const override;
  void SetVehicle(const VehicleState& vehicle) override;
  void OpenNavigator(const std::string& path) override;
  const std::string& ModelKey() const { return modelKey_; }
  const std::string& ModelYear() const { return modelYear_; }
  const std::string& VehicleDescription() const { return vehicleDescription_; }

  // Books, the electrical guide and the link language (TrevikDocBooks.cpp).
  void OnBookCommand(const BookKind& kind);
  // The book branch of a navigator entry's activation: a PTXT entry's parent names the PDF in
  // dtcdoc or vstdoc; the viewer starts with it (or with none). Answers 1.
  VmWord OnBookEntryActivated(const CEngineHandle& entry);
  void OnElectricalGuides();
  std::string BookListPath(const BookKind& kind) const;
  // None when the name would leave DataPath.
  std::optional<std::string> BookPdfPath(const std::string& document) const;
  std::string ElectricalGuidePath() const;
  void ReadLinkLanguage();
  const std::string& LinkLanguage() const { return linkLanguage_; }
  bool LinkLanguageShown() const { return linkLanguageOn_; }
  // The current file's twin in the link-language folder; none when it would leave DataPath.
  std::optional<std::string> LinkLanguagePath() const;
  void OnLinkLanguage();
  void ShowOwnLanguageAt(const std::string& startLadder, const std::string& positionLadder);

  // The searches (TrevikDocSearch.cpp).
  void OnLocalSearch();
  void OnGlobalSearch();
  void OnSroSearch();
  void OnTorqueSearch();
  void SaveViewPosition(std::string* start, std::string* first);
  void RestoreViewPosition(const std::string& start, const std::string& first);
  // False after its message when the query reads no file.
  bool ReadMatchingFiles(const std::string& sql, const std::string& text,
                         std::vector<std::string>* names);
  int ReadTorqueFiles(std::vector<std::string>* names);
  // Loads each file below the data folder off screen, finds the search's text in it and lists
  // the hits of each part (element) in turn; the joined query goes last into the found files.
  // A progress box shows the file searched; false when its Cancel stopped the search early.
  bool SearchFiles(const std::vector<std::string>& names, const FileSearch& search);
  // Empties the found files, hit titles and hit ranges, as each search starts.
  void ClearSearchResults();
  // Lists a file's hits part by part: one line for each block holding hits, named after the
  // block's title and opening at its first hit there.
  void ListHits(const std::string& path, VmHDoc doc, const std::vector<VmRangeRecord>& hits,
                const FileSearch& search, const BlockNames& blockNames, SearchProgress& progress);
  void AddHit(std::string title, const std::string& file, const VmRangeRecord& hit);
  // Shows the match list of the search just run, modeless: the frame stays usable beside it.
  // A script's actions for it that are due play at once (and at each TendMatchList).
  void RunMatchList();
  // The idle turn: plays the list's due script actions; an ended list is closed.
  void TendMatchList();
  // Closes the list, if one shows, and forgets its search: a new search replaces it, and it
  // goes before the document or the frame does.
  void CloseMatchList();
  bool MatchListShown() const;
  // The local search, modeless beside the document: the idle turn plays its due script actions
  // and closes it once ended; it goes before the document or the frame does.
  void TendLocalSearch();
  void CloseLocalSearch();
  bool LocalSearchShown() const;
  // Opens found file `line` at its hit and marks the hits there; the hit is kept clear of the
  // list when it is given.
  void OpenMatch(size_t line, const vm::dlg::DialogModel::Place* list = nullptr);
  const std::vector<std::string>& FoundFiles() const { return foundFiles_; }
  const std::vector<std::string>& HitTitles() const { return hitTitles_; }
  const std::vector<VmRangeRecord>& HitRanges() const { return hitRanges_; }
  // The files the last search could not open, as listed: never searched.
  const std::vector<std::string>& UnopenedFiles() const { return unopenedFiles_; }
  // What the match list shows: a line for each hit title, then one for each file not searched.
  std::vector<std::string> MatchListLines() const;
  const std::string& TypeDigits() const { return typeDigits_; }
  bool TorqueMode() const { return torqueMode_; }
  void SetTorqueMode(bool on) { torqueMode_ = on; }
  void SetCurrentDocumentFlag() { currentDocument_ = true; }

  // Engine events; stand-ins answering the engine's default until their handlers land.
  static VmWord OnEngineShowTarget(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineGenText(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineSelChange(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineLinkClick(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineTagLink(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineOpenEntity(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineViewChange(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  // The frame's document, the one the engine's events act on; null without one.
  static CTrevikDoc* Active();
  // The generated text of an element (TrevikGenText.cpp): the buffer, or null when no rule has
  // a text for it.
  const char* GenTextFor(const CEngineHandle& element);

 private:
  void OnCopy();
  void RegisterVehicleCommands();
  void OnWhatsNew();
  void OnServiceManuals();
  static VmWord OnCopySelRange(VmWord range, VmWord userData);
  static VmWord OnLinkSelRange(VmWord range, VmWord userData);
  void RegisterHistoryCommands();
  void RegisterNavigationCommands();
  void RegisterPrintCommands();
  void ShowNavigatorButtons(bool textNavigator, bool graphicalNavigator);
  void RegisterBookCommands();
  void RegisterSearchCommands();
  void OpenCrossReference(const CEngineHandle& element, std::string text, const std::string& file,
                          int procedure);
  const char* AnswerText(const std::string& text);
  std::string TitleText(const CEngineHandle& element);

  // Set once a service document was opened after a navigator exists.
  bool currentDocument_ = false;
  bool selection_ = false;
  bool printView_ = false;
  bool printGraphic_ = false;
  std::string locationText_;
  // Kept whole: a cut path would reload another file.
  std::string currentFile_;
  int docType_ = kDocTypeNone;
  VmWord displayOptions_ = kDocDisplayOptions;

  // The vehicle.
  std::string modelYear_;
  std::string modelKey_;
  std::string vehicleDescription_;
  std::string vehicleCode_;
  std::string languageCode_;
  std::string dataFolderName_;
  std::string dataFolderPath_;
  // [File] DataPath: the folder the data medium must provide.
  std::string dataRoot_;

  std::vector<HistoryEntry> history_;
  int historyPosition_ = 0;
  bool backAvailable_ = false;
  bool forwardAvailable_ = false;

  bool serviceManualMode_ = false;
  VmHDoc navigator_ = 0;
  bool navigatorOwned_ = true;
  bool navigatorAbsent_ = true;
  CNavCursor navCursor_;
  std::unique_ptr<CGraphNavigator> graphNavigator_;
  bool graphNavigatorMode_ = false;
  bool fullScreen_ = false;

  // The step whose figure is shown.
  CEngineHandle currentStep_;
  bool matchListOpen_ = false;
  // The answer of a generated-text request; the engine copies it at once.
  char genText_[300] = {};

  CEngineHandle searchCells_[2];
  // A search's files, one per hit title and the query last; the hit titles; the type digits.
  std::vector<std::string> foundFiles_;
  std::vector<std::string> hitTitles_;
  // The hit each title opens at.
  std::vector<VmRangeRecord> hitRanges_;
  std::vector<std::string> unopenedFiles_;
  std::string typeDigits_;
  // What marks the hits in an opened file, and its search flags.
  std::pair<std::string, VmWord> markQuery_;
  bool torqueMode_ = false;
  std::string linkText_;
  std::string searchText_;
  // The PDF folder of the book kind whose list is shown.
  std::string bookPdfFolder_;
  std::string linkLanguage_;
  bool linkLanguageOn_ = false;
  // The figure wrapper the document pane prints.
  std::string printText_;
  // Last: it goes first, before what its handlers read.
  std::unique_ptr<CMatchListDlg> matchList_;
  std::unique_ptr<CLocalSearchDlg> localSearch_;
};

}  // namespace trevik
