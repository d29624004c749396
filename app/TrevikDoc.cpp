/*
 * Opens files through the engine into the frame's panes and keeps the state that goes with them:
 * current file, type, navigator and data folder. OnNewDocument registers the engine callbacks,
 * reads the profile and opens the start file; later files come in through OpenNavigator and
 * OpenSectionFile. CheckCd guards the start file and the navigator, so neither opens without the
 * data folder. ReleaseHandles must run while the engine is still up, which is why OnCloseDocument
 * calls it before the base class closes.
 */
#include "TrevikDoc.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "SearchDialogs.h"
#include "TrevikIds.h"
#include "afx/App.h"
#include "afx/BackEnd.h"
#include "sys/MessageBox.h"
#include "sys/PathMapping.h"

namespace trevik {
namespace {

constexpr const char* kDocumentTitle = "Technical Service Publications";

// A path that cannot be mapped counts as no folder. As stat follows symbolic links, a link to a
// folder passes.
bool IsFolder(const std::string& path) {
  std::optional<std::string> mapped = vm::sys::MapFilePath(path);
  struct stat st;
  return mapped && stat(mapped->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

CTrevikDoc::CTrevikDoc() {
  OnCommand(kIdCopy, [this](unsigned) { OnCopy(); });
  // Copy follows currentDocument_, so it stays disabled while only the start file has been shown.
  OnUpdate(kIdCopy, [this](vm::afx::CmdUI& ui) { ui.Enable(currentDocument_); });
  RegisterVehicleCommands();
  RegisterHistoryCommands();
  RegisterNavigationCommands();
  RegisterPrintCommands();
  RegisterBookCommands();
  RegisterSearchCommands();
}

CTrevikDoc::~CTrevikDoc() { ReleaseHandles(); }

bool CTrevikDoc::OnNewDocument() {
  if (!Document::OnNewDocument()) return false;
  RegisterAnyObjectCallback(VM_EV_SHOW_PLACE, &OnEngineShowTarget, 0);
  RegisterAnyObjectCallback(VM_EV_ELEMENT_TEXT, &OnEngineGenText, 0);
  RegisterAnyObjectCallback(VM_EV_SELECTION_STATE, &OnEngineSelChange, 0);
  RegisterAnyObjectCallback(VM_EV_ELEMENT_ACTIVATED, &OnEngineLinkClick, 0);
  RegisterAnyObjectCallback(VM_EV_TYPED_LINK, &OnEngineTagLink, 0);
  RegisterAnyObjectCallback(VM_EV_OPEN_ENTITY, &OnEngineOpenEntity, 0);
  std::string startFile;
  if (vm::afx::App* app = vm::afx::App::Current()) {
    startFile = app->GetProfileString("File", "StartFile", "");
    dataRoot_ = app->GetProfileString("File", "DataPath", "");
  }
  dataFolderPath_ = dataRoot_;
  graphNavigator_ = std::make_unique<CGraphNavigator>(this);
  graphNavigatorMode_ = true;
  // Without a start file there is nothing to show; opening "" would only fail with a box.
  if (!startFile.empty()) OnOpenDocument(startFile);
  // Registered after the start file was opened, unlike the other events, so on a first call the
  // view changes of that opening do not reach the handler.
  RegisterAnyObjectCallback(VM_EV_VIEW_CHANGED, &OnEngineViewChange, 0);
  return true;
}

bool CTrevikDoc::OnOpenDocument(const std::string& path) {
  if (!CheckCd()) return false;
  if (!Document::OnOpenDocument(path)) return false;
  VmHWnd documentPane = PaneWindow(3);
  CEngineHandle doc(LoadDocFile(path, documentPane, true));
  if (doc.IsValid())
    ShowDocInWindowRaw(documentPane, doc.Get(), 0, 0, 0, 0, 0, displayOptions_);
  // Replaces the file's path with the fixed title, so it has to come after the base class has
  // opened the document.
  SetPathName(kDocumentTitle, false);
  CloseWindowView(PaneWindow(2));
  // navigatorAbsent_ starts true and is cleared by OpenNavigator. A start file opened before that
  // is shown but does not become the current document.
  if (!navigatorAbsent_) {
    currentDocument_ = true;
    currentFile_ = path;
  }
  return true;
}

void CTrevikDoc::OnCloseDocument() {
  if (VmHWnd documentPane = PaneWindow(3))
    if (VmHDoc shown = CallVmGetViewDoc(documentPane)) CallVmUnloadDoc(shown);
  // Everything else goes now, while the engine still runs: the frame stops it next.
  ReleaseHandles();
  Document::OnCloseDocument();
}

// Each step leaves its member empty or zero, so the later call from the destructor finds nothing
// left to give back.
void CTrevikDoc::ReleaseHandles() {
  // The list opens files into the frame's panes: it goes with them.
  CloseMatchList();
  CloseLocalSearch();
  for (CEngineHandle& cell : searchCells_) cell.Reset();
  graphNavigator_.reset();
  // navigator_ is a plain engine handle with no owner object, so it is unlocked by hand, and only
  // when the document owns it.
  if (navigator_ && navigatorOwned_) CallVmUnlockHandle(navigator_);
  navigator_ = 0;
  navCursor_.Release();
  currentStep_.Reset();
  history_.clear();
}

vm::afx::View* CTrevikDoc::GetView(int n) const {
  // Panes count from 1 and the view list from 0: pane 3 is Views()[2]. A number outside the list
  // gives null, from which PaneWindow makes 0.
  if (n < 1 || static_cast<size_t>(n) > Views().size()) return nullptr;
  return Views()[static_cast<size_t>(n - 1)];
}

VmHWnd CTrevikDoc::PaneWindow(int n) const {
  vm::afx::View* view = GetView(n);
  return view ? view->Window() : 0;
}

CMainFrame* CTrevikDoc::Frame() const {
  vm::afx::App* app = vm::afx::App::Current();
  return app ? dynamic_cast<CMainFrame*>(app->MainFrame()) : nullptr;
}

bool CTrevikDoc::CheckCd() {
  // An empty data root is treated like a missing folder: the user is asked for the medium and the
  // caller stops.
  if (!dataRoot_.empty() && IsFolder(dataRoot_)) return true;
  if (vm::afx::App* app = vm::afx::App::Current()) app->MessageBox(kIdInsertCd, vm::sys::kMbOk);
  return false;
}

void CTrevikDoc::OpenNavigator(const std::string& path) {
  if (!CheckCd()) return;
  // Only the names from the data are folded: DataPath may well hold capitals.
  std::string navigatorPath = path;
  const std::string& folder = dataFolderPath_;
  // Finds where the names from the data begin. With the folder "/Data/CD", the path
  // "/Data/CD/EN/NAV" is folded from position 8 and becomes "/Data/CD/en/nav". "/Data/CD2/NAV" has
  // no separator at position 8, so below is the whole length and nothing is folded.
  size_t below = navigatorPath.size() > folder.size() && !folder.empty() &&
                         navigatorPath.compare(0, folder.size(), folder) == 0 &&
                         (navigatorPath[folder.size()] == '/' || folder.back() == '/')
                     ? folder.size()
                     : navigatorPath.size();
  for (size_t i = below; i < navigatorPath.size(); ++i)
    navigatorPath[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(navigatorPath[i])));
  VmHDoc loaded = LoadDocFile(navigatorPath, PaneWindow(1), true);
  // The old navigator is given back only after the load of the new one has returned, and before
  // its handle is overwritten.
  if (navigator_ && navigatorOwned_) CallVmUnlockHandle(navigator_);
  navigator_ = loaded;
  if (CMainFrame* frame = Frame()) frame->LayoutPanes();
  if (loaded) {
    ShowNavigatorDoc(PaneWindow(1), loaded);
    CEngineHandle root;
    root.SetRoot(loaded);
    navCursor_.SetTo(root);
  }
  navigatorAbsent_ = false;
}

void CTrevikDoc::OpenSectionFile(const std::string& fileName, int docType,
                                 const std::string& title) {
  std::optional<std::string> path = vm::sys::JoinBelow(dataFolderPath_, fileName);
  // Leaves before anything changes, so the pane layout, current file and type still describe the
  // document shown.
  if (!path) return;
  if (CMainFrame* frame = Frame()) frame->SetPaneLayout(1);
  currentDocument_ = true;
  VmHWnd documentPane = PaneWindow(3);
  CEngineHandle doc(LoadDocFile(*path, documentPane, false));
  if (doc.IsValid())
    ShowDocInWindowRaw(documentPane, doc.Get(), 0, 0, 0, 0, 0, displayOptions_);
  docType_ = docType;
  currentFile_ = *path;
  // Comes last because positioning works on the file the pane already shows, with its type and
  // path recorded.
  PositionOnTarget(*path, 0, title, 1);
}

void CTrevikDoc::OnCopy() {
  // The callback is static, so the document travels as the user data word and is cast back there.
  CallVmEnumSelRanges(PaneWindow(3), &OnCopySelRange, reinterpret_cast<VmWord>(this));
}

VmWord CTrevikDoc::OnCopySelRange(VmWord range, VmWord userData) {
  const auto* record = reinterpret_cast<const VmRangeRecord*>(range);
  auto* self = reinterpret_cast<CTrevikDoc*>(userData);
  if (record && self && record->length > 0) {
    CEngineHandle shown(CallVmGetViewDoc(self->PaneWindow(3)));
    vm::afx::App* app = vm::afx::App::Current();
    if (shown.IsValid() && app) {
      // Zero-filled and five bytes longer than the range: 20 characters get 25 bytes, so a text of
      // that length is still followed by a zero.
      std::vector<char> text(static_cast<size_t>(record->length) + 5, 0);
      CallVmGetDocText(shown.Get(), record->start, record->length, text.data());
      // The length is measured up to the first zero but never beyond the range, so a shorter text
      // reaches the clipboard without trailing zeros.
      app->Back().GetClipboard().SetText(
          std::string(text.data(), strnlen(text.data(), static_cast<size_t>(record->length))));
    }
  }
  // Only the first range is copied.
  return 1;
}

// Looks the document up afresh at each call, through the application and its main frame. Callers
// must expect null when either is absent or the frame's document is of another class.
CTrevikDoc* CTrevikDoc::Active() {
  vm::afx::App* app = vm::afx::App::Current();
  vm::afx::FrameWnd* frame = app ? app->MainFrame() : nullptr;
  return frame ? dynamic_cast<CTrevikDoc*>(frame->CreationDocument()) : nullptr;
}

}  // namespace trevik
