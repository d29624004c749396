// CTrevikDoc's links: a click on an element with a link, following section, SRO and identifier
// references to a file of the vehicle, the engine asking where to show a link's target, the
// selection state and What's-New links to another vehicle.
#include <strings.h>

#include <cctype>
#include <optional>

#include "DocTypeTable.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "TextCase.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "afx/App.h"
#include "sys/MessageBox.h"
#include "sys/PathMapping.h"

namespace trevik {
namespace {

constexpr VmWord kFigureFlags = 0x20;

bool Is(const std::string& name, const char* wanted) { return name == wanted; }

// An identifier goes into a location ladder only when it is a plain name: anything else could
// change the ladder, and no element carries such an identifier.
bool IsPlainName(const std::string& id) {
  // An empty identifier is refused too, as it would produce the ladder "id()".
  if (id.empty()) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
      return false;
  return true;
}

void AddRecentFile(const std::string& path) {
  if (vm::afx::App* app = vm::afx::App::Current()) app->AddToRecentFileList(path);
}

}  // namespace

// Static callback, so the document comes from Active(). It returns 0 without acting for the
// graphical and What's-New style references, including any element directly inside a GNLINK, and 1
// once a link was handled here.
VmWord CTrevikDoc::OnEngineLinkClick(VmWord, VmWord, VmWord a, VmWord, VmWord) {
  CTrevikDoc* doc = Active();
  if (!doc || !a) return 0;
  CEngineHandle element(CallVmDupTag(a));
  const std::string name = element.GetName();
  if (Is(name, "GNLINK") || Is(name, "MSECTREF") || Is(name, "MPROCREF")) return 0;
  CEngineHandle parent;
  parent.Assign(element);
  if (parent.GoParent() && Is(parent.GetName(), "GNLINK")) return 0;
  if (Is(name, "CLINK") || Is(name, "PPTGOTO") || Is(name, "PPTREF")) {
    element.FollowLink();
    const VmHWnd documentPane = doc->PaneWindow(3);
    CEngineHandle shown;
    shown.SetViewDoc(documentPane);
    // The enumeration hands back what OnLinkSelRange returned, a tag handle for the start of the
    // first selected range, and that place is then scrolled into view.
    CEngineHandle selected(CallVmEnumSelRanges(documentPane, &OnLinkSelRange, shown.Get()));
    if (selected.IsValid()) {
      CEngineHandle scrolled;
      scrolled.Assign(selected);
      scrolled.ShowInWindow(documentPane);
    }
    return 1;
  }
  doc->FollowCrossReference(element);
  return 1;
}

// The user data is the handle of the shown document, passed by OnEngineLinkClick.
VmWord CTrevikDoc::OnLinkSelRange(VmWord range, VmWord userData) {
  const auto* record = reinterpret_cast<const VmRangeRecord*>(range);
  if (!record || !userData) return 0;
  // A new handle: non-zero, so the enumeration stops at the first range.
  return CallVmFindTagAtPos(userData, record->start);
}

// Section links need a file with a single procedure to open directly, SRO links open whichever
// file is found, and PROCREF stays inside the document already shown. Other element names do
// nothing.
void CTrevikDoc::FollowCrossReference(const CEngineHandle& element) {
  const std::string name = element.GetName();
  std::string text = element.GetText();
  if (Is(name, "XSECTLINK") || Is(name, "SECTREF")) {
    if (Is(name, "SECTREF"))
      text = element.GetAttrValueAt(1) + element.GetAttrValueAt(2) + "-" + element.GetAttrValueAt(3);
    text = ToUpper(text);
    const std::string file = FindFileForLink(text, true, true);
    if (file.empty() || !IsSingleProcedureTarget(file)) {
      // The technician picks the procedure in the navigator.
      SyncNavigatorCursorTo(text);
      ShowCurrentNavigator();
      if (vm::afx::App* app = vm::afx::App::Current())
        app->MessageBox(kIdSelectSubSection, vm::sys::kMbOk);
      return;
    }
    OpenCrossReference(element, text, file, 0);
  } else if (Is(name, "XSROLINK")) {
    const std::string file = FindFileForLink(text, false, true);
    if (!file.empty()) OpenCrossReference(element, text, file, 1);
  } else if (Is(name, "PROCREF")) {
    ShowIdInDocumentPane(element.GetAttrValueAt(0));
  }
}

// The procedure flag is 1 for SRO links and 0 for section links. The text is taken by value
// because it is emptied for an SRO link before the navigator is synchronised.
void CTrevikDoc::OpenCrossReference(const CEngineHandle& element, std::string text,
                                    const std::string& file, int procedure) {
  std::optional<std::string> path = vm::sys::JoinBelow(dataFolderPath_, file);
  if (!path) return;
  OnOpenDocument(*path);
  currentFile_ = *path;
  // The link's words are in place while PositionOnTarget runs; afterwards the member is
  // overwritten with the link's ladder, which ShowHistoryEntry reads.
  linkText_ = text;
  const bool positioned = PositionOnTarget(*path, procedure, "", 1);
  // Going back to this place scrolls to the link that was followed.
  linkText_ = element.GetLocation();
  if (!positioned) return;
  if (procedure) text.clear();
  SyncNavigatorCursorTo(text);
  AddRecentFile(*path);
}

// Answers false only when a second PROCSTEP is found under the first REMINST of a removal
// document. One step gives true, and so does each case that cannot be checked, such as a file that
// does not load, so the link is then opened and not sent to the navigator.
bool CTrevikDoc::IsSingleProcedureTarget(const std::string& fileName) {
  if (docType_ != kDocTypeRemove) return true;
  std::optional<std::string> path = vm::sys::JoinBelow(dataFolderPath_, fileName);
  if (!path) return true;
  CEngineHandle doc(LoadDocFile(*path, 0, false));
  if (!doc.IsValid()) return true;
  CEngineHandle element;
  element.SetRoot(doc.Get());
  if (!element.MoveTo("here following (1 REMINST)")) return true;
  return !element.MoveTo("here child (2 PROCSTEP)");
}

// Searches only the document now in pane 3, so a caller aiming at another file must open that file
// first. An identifier that is not found leaves the pane as it is.
void CTrevikDoc::ShowIdInDocumentPane(const std::string& id) {
  if (!IsPlainName(id)) return;
  const VmHWnd documentPane = PaneWindow(3);
  CEngineHandle doc;
  doc.SetViewDoc(documentPane);
  CEngineHandle start;
  start.SetRoot(doc.Get());
  if (!start.MoveTo("id(" + id + ")")) return;
  CEngineHandle title;
  title.Assign(start);
  title.MoveTo("here following (1 TITLE)");
  ShowDocInWindow(documentPane, doc.Get(), 0, 0, 0, &start, &title, displayOptions_);
  CEngineHandle typed;
  typed.Assign(start);
  // Comes before AddHistory, which stores docType_ in the new entry.
  SetTypeFromAncestor(&typed);
  AddHistory(currentFile_, 0);
  SyncNavigatorCursor("", title.GetText());
}

// For anything but ILLUS it prepares pane 3 and returns that window for the engine to show the
// target in.
VmWord CTrevikDoc::OnEngineShowTarget(VmWord, VmWord, VmWord a, VmWord b, VmWord) {
  CTrevikDoc* doc = Active();
  if (!doc || !doc->CheckCd()) return 0;
  auto* record = reinterpret_cast<VmShowPlaceRecord*>(b);
  CEngineHandle target(CallVmDupTag(a));
  if (!Is(target.GetName(), "ILLUS")) {
    doc->ShowTargetInDocumentPane(target);
    if (record) record->viewOptions = doc->displayOptions_;
    return doc->PaneWindow(3);
  }
  // A figure goes to the graphics pane; 0 tells the engine it was shown.
  if (record) record->viewOptions = kFigureFlags;
  CEngineHandle child;
  child.Assign(target);
  child.GoFirstChild();
  ShowElementGraphic(doc->PaneWindow(3), doc->PaneWindow(2), child, kFigureFlags);
  if (CMainFrame* frame = doc->Frame()) frame->ShowFigureLayout();
  doc->SelectStep(child);
  return 0;
}

// Makes the target's file the current one, taking its path from the storage name of the target's
// document. The old document is compared and unloaded first.
void CTrevikDoc::ShowTargetInDocumentPane(const CEngineHandle& target) {
  CloseWindowView(PaneWindow(2));
  CEngineHandle shown;
  shown.SetViewDoc(PaneWindow(3));
  CEngineHandle targetDoc(target.GetDoc());
  // Unloading the target's own document would free the target with it.
  if (shown.IsValid() && !(targetDoc.IsValid() && targetDoc.IsSame(shown))) shown.UnloadDoc();
  if (targetDoc.IsValid()) {
    const std::string name = GetStorageNameText(targetDoc.Get());
    currentDocument_ = true;
    AddRecentFile(name);
    currentFile_ = name;
  }
  if (docType_ == kDocTypeRemove || docType_ == kDocTypeGeneralProcedures)
    if (CMainFrame* frame = Frame()) frame->ShowFigureLayout();
}

VmWord CTrevikDoc::OnEngineSelChange(VmWord, VmWord, VmWord a, VmWord, VmWord) {
  CTrevikDoc* doc = Active();
  if (!doc) return 0;
  // Either of the two lowest bits counts as a selection: 2 sets the flag, 4 clears it.
  doc->selection_ = (a & 3) != 0;
  if (CMainFrame* frame = doc->Frame()) frame->ActivatePane(3);
  return 0;
}

// The link form, compared without regard to case, decides the route. A GRAPHNAV link without a
// navigator falls through to the next test and returns 0.
VmWord CTrevikDoc::OnEngineTagLink(VmWord object, VmWord, VmWord a, VmWord b, VmWord) {
  CTrevikDoc* doc = Active();
  const auto* record = reinterpret_cast<const VmTypedLinkRecord*>(b);
  const char* form = record ? reinterpret_cast<const char*>(record->linkForm) : nullptr;
  if (doc && a && form && strcasecmp(form, "GRAPHNAV") == 0 && doc->GraphNavigator()) {
    CEngineHandle link(CallVmDupTag(a));
    return doc->GraphNavigator()->OnLink(static_cast<VmHWnd>(object), link, b);
  }
  if (!doc || !a || !form || strcasecmp(form, "WHATSNEW") != 0) return 0;
  CEngineHandle element(CallVmDupTag(a));
  // The vehicle is switched first, because the file search and dataFolderPath_ below must refer to
  // the linked vehicle.
  doc->SelectVehicleByYear(element.GetAttrValue("model-year"), element.GetAttrValue("model"));
  // System "2", group "06" and section "1" give "206-1", the same form that FollowCrossReference
  // builds.
  const std::string section =
      element.GetAttrValue("sysno") + element.GetAttrValue("grpno") + "-" + element.GetAttrValue("sectno");
  // Only MPROCREF names a procedure to open; other elements just move the navigator to the
  // section.
  if (strcasecmp(element.GetName().c_str(), "MPROCREF") != 0) {
    doc->SyncNavigatorCursorTo(section);
    doc->ShowCurrentNavigator();
    return 1;
  }
  const std::string file = doc->FindFileForLink(section, true, false);
  if (file.empty()) return 1;
  if (std::optional<std::string> path = vm::sys::JoinBelow(doc->dataFolderPath_, file)) {
    doc->OnOpenDocument(*path);
    doc->ArrangePanesForType();
    // Must follow OnOpenDocument, since the identifier is looked up in the document pane.
    doc->ShowIdInDocumentPane(element.GetAttrValue("idref"));
  }
  return 1;
}

}  // namespace trevik
