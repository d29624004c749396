// The navigator pane: its clicks on entries (the engine's event 6) set the document type from the
// entry's section title, show the entry and open the section its anchor links to.
#include <strings.h>

#include "DocTypeTable.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "EngineViews.h"
#include "MainFrame.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "afx/App.h"
#include "wnd/Messages.h"

namespace trevik {
namespace {

// The section titles that set a document type, first match first.
constexpr std::pair<unsigned, int> kSectionTitles[] = {
    {kIdTextSpecifications, kDocTypeSpecification},
    {kIdTitleGeneralProcedures, kDocTypeGeneralProcedures},
    {kIdTitleDiagnosis, kDocTypeDiagnostics},
    {kIdTitleRemovalAndInstallation, kDocTypeRemove},
    {kIdTitleRemoval, kDocTypeRemove},
    {kIdTitleInstallation, kDocTypeRemove},
    {kIdTitleDescription, kDocTypeDescriptionAndOperation},
    {kIdTitleInModelRepair, kDocTypeInvehicle},
    {kIdTitleDisassembly, kDocTypeDisasmbl},
    {kIdTitleAssembly, kDocTypeDisasmbl},
};

// An empty profile name matches nothing; otherwise it would equal the empty name used for a
// missing child.
bool SameName(const std::string& name, const std::string& profileName) {
  return !profileName.empty() && strcasecmp(name.c_str(), profileName.c_str()) == 0;
}

}  // namespace

// Compares without regard to case against the loaded resource strings. A string that cannot be
// loaded is skipped, and no match gives no type.
std::optional<int> SectionTitleType(const std::string& title) {
  vm::afx::App* app = vm::afx::App::Current();
  if (!app) return std::nullopt;
  for (const auto& [id, type] : kSectionTitles) {
    std::optional<std::string> text = app->LoadString(id);
    if (text && strcasecmp(text->c_str(), title.c_str()) == 0) return type;
  }
  return std::nullopt;
}

// The callback is a static member without a view to work on, so it finds its document through
// CTrevikDoc::Active().
CNavView::CNavView() {
  RegisterAnyObjectCallback(VM_EV_NAV_ENTRY_ACTIVATED, &OnEngineNavActivate, 0);
}

// The engine sees each message first. What it handles is answered with its result and does not
// reach the base class.
intptr_t CNavView::WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) {
  VmWord result = 0;
  if (CallVmHookWindowMessage(Window(), message, static_cast<VmWord>(wordParam), longParam,
                              &result)) {
    if (message == vm::wnd::kWmLButtonDown)
      if (CTrevikDoc* doc = CTrevikDoc::Active(); doc && doc->GraphNavigator())
        doc->GraphNavigator()->HideTip();
    return result;
  }
  return View::WindowProc(message, wordParam, longParam);
}

// Handles a click on a navigator entry. The entry is duplicated before a CEngineHandle takes it,
// so the handles here own their own copy. Outside service manual mode the document deals with the
// entry itself and its answer is returned.
VmWord CNavView::OnEngineNavActivate(VmWord window, VmWord, VmWord entry, VmWord, VmWord) {
  CTrevikDoc* doc = CTrevikDoc::Active();
  if (!doc) return 1;
  if (!doc->ServiceManualMode()) return doc->OnBookEntryActivated(CEngineHandle(CallVmDupTag(entry)));
  doc->ClearLinkLanguage();
  CEngineHandle element(CallVmDupTag(entry));
  doc->NavCursor().SetTo(element);
  CEngineHandle child;
  // A second handle goes down to the first child, because element must stay on the entry for the
  // locating and marking calls below.
  child.Assign(element);
  const bool hasChild = child.IsValid() && child.GoFirstChild();
  const std::string childName = hasChild ? child.GetName() : "";
  // A heading that is not in kSectionTitles leaves the document type as it was.
  if (hasChild)
    if (std::optional<int> type = SectionTitleType(child.GetText())) doc->SetDocType(*type);
  VmWord flags = 0, level = 0, count = 0;
  NavLocateEntry(window, element.Get(), &flags, &level, &count);
  CEngineHandle nav(ViewDocOrNav(window, "nav"));
  CEngineHandle navDoc(ViewDocOrNav(window, "doc"));
  ShowDocInWindowRaw(window, navDoc.Get(), 0, nav.Get(), 0, 0, 0, 0);
  ShowTagInViewMarked(window, element.Get(), 1);
  if (!hasChild) return 1;
  // The anchor is either the first child of a title or itself the entry's first child. Both names
  // come from the DTD profile, and an entry of another shape is only shown and marked.
  if (SameName(childName, DtdName("Title"))) {
    CEngineHandle anchor;
    anchor.Assign(child);
    if (anchor.GoFirstChild() && SameName(anchor.GetName(), DtdName("Anchor")))
      doc->FollowNavigatorAnchor(anchor);
  } else if (SameName(childName, DtdName("Anchor"))) {
    doc->FollowNavigatorAnchor(child);
  }
  return 1;
}

// Opens the anchor's target and positions the document pane by the anchor's own text.
void CTrevikDoc::FollowNavigatorAnchor(const CEngineHandle& anchor) {
  anchor.FollowLink();
  const std::string text = anchor.GetText();
  if (CMainFrame* frame = Frame()) frame->ActivatePane(3);
  CEngineHandle shown;
  shown.SetViewDoc(PaneWindow(3));
  // Read after the link was followed, so currentFile_ names the document that pane 3 holds now.
  currentFile_ = GetStorageNameText(shown.Get());
  PositionOnTarget(currentFile_, 0, text, 1);
  AdjustShownTarget();
}

// The element-text handler registered here belongs to CTrevikDoc, not to this view.
CSearchView::CSearchView() { RegisterAnyObjectCallback(VM_EV_ELEMENT_TEXT, &CTrevikDoc::OnEngineGenText, 0); }

}  // namespace trevik
