// The engine context's base: construction, defaults and teardown order.
#include "context/EngineContext.h"

#include <algorithm>
#include <sys/time.h>

#include "context/ColorTable.h"
#include "context/ContextGraphicHost.h"
#include "context/ContextLayoutHost.h"
#include "context/ContextSgmlHost.h"
#include "context/ContextStyleHost.h"
#include "context/ContextViewHost.h"
#include "context/ContextPictureHost.h"
#include "context/ContextViewPlaces.h"
#include "context/ContextWebHost.h"
#include "context/DocCache.h"
#include "context/EngineMessageTexts.h"
#include "context/NavHistory.h"
#include "context/StyleSheetCache.h"
#include "core/Atom.h"
#include "core/BlockCache.h"
#include "core/EngineGlobals.h"
#include "core/PathOps.h"
#include "core/TempFileTable.h"
#include "graphics/GraphicCache.h"
#include "graphics/GraphicFactory.h"
#include "graphics/NotationTable.h"
#include "layout/DisplayFactory.h"
#include "layout/DisplayRoot.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/VmbSource.h"
#include "sgml/resources/EntityServices.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/OutSink.h"
#include "sgml/resources/ResolverChain.h"
#include "sgml/resources/SetupFile.h"
#include "view/AnchorDlg.h"
#include "view/ChoiceList.h"
#include "view/DocView.h"
#include "view/InputDlg.h"
#include "view/LinkDlg.h"
#include "view/ListDlg.h"
#include "view/NoteDlg.h"
#include "view/ViewFactory.h"
#include "view/ViewList.h"
#include "web/Web.h"
#include "layout/WebAnchor.h"
#include "web/WebFactory.h"
#include "web/WebList.h"

namespace vm {

// Folds the milliseconds into one byte that is never 0: 300 gives 44, while 0, 256, 512 and 768
// would give 0 and yield 47 instead.
uint8_t RunStamp(int milliseconds) {
  uint8_t stamp = static_cast<uint8_t>(milliseconds % 256);
  return stamp == 0 ? 47 : stamp;
}

uint8_t RunStamp() {
  timeval now{};
  gettimeofday(&now, nullptr);
  // The microsecond part runs from 0 to 999999, so the value passed on lies between 0 and 999.
  return RunStamp(static_cast<int>(now.tv_usec / 1000));
}

// Null both when no context is current and when the current one is a plain CoreContext, so callers
// have to check.
EngineContext* CurrentEngineContext() { return dynamic_cast<EngineContext*>(CurrentContext()); }

// Makes only the hosts, factories and lists that need nothing from a derived class. The loader,
// caches and tables wait for MakeWorkingMembers, which asks the virtual GetCatalog and
// GetEntityRc; called from this constructor, those would not reach a derived class's overrides.
EngineContext::EngineContext(const std::string& home)
    : sgmlHost_(std::make_unique<ContextSgmlHost>(*this)),
      styleHost_(std::make_unique<ContextStyleHost>(*this)),
      layoutHost_(std::make_unique<ContextLayoutHost>(*this)),
      viewHost_(std::make_unique<ContextViewHost>(*this)),
      viewPlaces_(std::make_unique<ContextViewPlaces>(*this)),
      pictureHost_(std::make_unique<ContextPictureHost>(*this)),
      graphicHost_(std::make_unique<ContextGraphicHost>(*this)),
      webHost_(std::make_unique<ContextWebHost>(*this)),
      blockCache_(std::make_unique<BlockCache>()),
      noteDlgs_(std::make_unique<OpenDlgList>()),
      linkDlgs_(std::make_unique<OpenDlgList>()),
      runByte_(RunStamp()),
      viewFactory_(NewViewFactory()),
      displayFactory_(NewDisplayFactory()),
      graphicFactory_(NewGraphicFactory()),
      webFactory_(NewWebFactory()) {
  home_ = Atom::Intern(EngineNameTable(), home.c_str());
  views_ = std::make_unique<ViewList>();
  graphicViews_ = std::make_unique<GraphicViewList>();
}

// By now the derived part is gone, so virtual calls on this context reach the base versions. The
// display loop asks for the first child anew each time and therefore relies on a deleted display
// leaving its root.
EngineContext::~EngineContext() {
  // Displays still held at a stop go first: they give back uses of documents and style sheets
  // whose caches go next.
  if (DisplayRoot* root = displayFactory_->Root())
    while (TreeNode* display = root->FirstChild()) delete display;
  // The resets spell out the teardown order instead of leaving it to the order of declaration.
  // Hosts and factories are not among them: they go after this body, so whatever is released here
  // can still reach them.
  resolverChain_.Reset();
  navHistory_.reset();
  docCache_.reset();
  setupFile_.reset();
  sdataMap_.reset();
  graphicCache_.reset();
  notationTable_.reset();
  navDefCache_.reset();
  styleSheetCache_.reset();
  webList_.reset();
  docLoader_.reset();
  colorTable_.reset();
  home_.Reset();
  views_.reset();
  graphicViews_.reset();
  blockCache_.reset();
  for (auto& text : defaultTexts_) text.reset();
  noteDlgs_.reset();
  linkDlgs_.reset();
}

// The switch has no default label, so a compiler that checks enum switches can point out a new
// kind without a case. The last return serves values outside the enumeration.
ModuleHost* EngineContext::Host(HostKind kind) {
  switch (kind) {
    case HostKind::kSgml: return sgmlHost_.get();
    case HostKind::kStyle: return styleHost_.get();
    case HostKind::kLayout: return layoutHost_.get();
    case HostKind::kView: return viewHost_.get();
    case HostKind::kViewPlaces: return viewPlaces_.get();
    case HostKind::kGraphic: return graphicHost_.get();
    case HostKind::kPicture: return pictureHost_.get();
    case HostKind::kWeb: return webHost_.get();
    case HostKind::kHostContext: return nullptr;  // a host context answers it
  }
  return nullptr;
}

SgmlHost& EngineContext::AsSgmlHost() { return *sgmlHost_; }
StyleHost& EngineContext::AsStyleHost() { return *styleHost_; }
LayoutHost& EngineContext::AsLayoutHost() { return *layoutHost_; }

// After the swap the parameter holds the former host, which passes to the caller. Dropping the
// result deletes that host at once, and references taken earlier from AsLayoutHost then dangle.
// The new host must not be null, because AsLayoutHost dereferences it unchecked.
std::unique_ptr<LayoutHost> EngineContext::SetLayoutHost(std::unique_ptr<LayoutHost> host) {
  layoutHost_.swap(host);
  return host;
}

// Swaps as SetLayoutHost does: the caller receives the former factory and decides how long it
// lives, for instance to put it back later.
std::unique_ptr<ViewFactory> EngineContext::SetViewFactory(std::unique_ptr<ViewFactory> factory) {
  viewFactory_.swap(factory);
  return factory;
}

// The destructor asks the factory for its root without a null check, so one must be set at all
// times. It also clears only the displays of the factory in place at that moment; those of a
// factory handed back here are the caller's concern.
std::unique_ptr<DisplayFactory> EngineContext::SetDisplayFactory(
    std::unique_ptr<DisplayFactory> factory) {
  displayFactory_.swap(factory);
  return factory;
}

std::unique_ptr<GraphicFactory> EngineContext::SetGraphicFactory(
    std::unique_ptr<GraphicFactory> factory) {
  graphicFactory_.swap(factory);
  return factory;
}

std::unique_ptr<WebFactory> EngineContext::SetWebFactory(std::unique_ptr<WebFactory> factory) {
  webFactory_.swap(factory);
  return factory;
}

// Gives an empty string, not null, when there is no home. The text belongs to the atom, so it must
// not be freed by the caller.
const char* EngineContext::EngineHome() { return home_ ? home_->Text() : ""; }

std::string EngineContext::MakeTempFileName() {
  // The vm:: prefix is needed: inside the class the plain name finds this member and not the free
  // function. The run byte belongs to this context, while the counter comes from the library and
  // is shared by its contexts.
  return vm::MakeTempFileName(GetTempHome(), RunByte(), LibraryTempCounters().tempName);
}

const char* EngineContext::FindFontMap(const char* face) {
  // Null may mean that no setup file is loaded yet or that the file has no answer; callers cannot
  // tell the two apart.
  return setupFile_ ? setupFile_->FindFontMap(face) : nullptr;
}

SetupEntry* EngineContext::FindSetupByPublicId(const char* publicId) {
  return setupFile_ ? setupFile_->FindByPublicId(publicId) : nullptr;
}

SetupEntry* EngineContext::FindSetupByName(const char* name) {
  return setupFile_ ? setupFile_->FindByName(name) : nullptr;
}

// The base leaves the caller's buffer untouched and returns the interface text itself, so callers
// must use the return value and not the buffer. An unknown index gives an empty string.
const char* EngineContext::GetItemText(int index, char*) {
  const char* text = InterfaceText(index);
  return text ? text : "";
}

namespace {

// The open dialog of the anchor in the list, or none.
AnchorDlg* OpenDlgOf(const OpenDlgList& list, WebAnchor* anchor) {
  // Anchors are compared by address, and the first match in list order wins.
  for (AnchorDlg* open : list.Members())
    if (open->Anchor() == anchor) return open;
  return nullptr;
}

// Enters a new annotation or follow-link controller in its list and runs it.
int RunAnchorDlg(EngineContext& context, OpenDlgList& list, VmWord owner, Dlg* dialog) {
  // The note and link factories give null when there is no anchor; the answer is then 0, and
  // nothing is entered or run.
  if (!dialog) return 0;
  // Entered before the run, so that while the dialog is open a second request finds it and
  // CloseDlgs can cancel it. A dialog of another type is run without being tracked.
  if (auto* anchored = dynamic_cast<AnchorDlg*>(dialog)) anchored->Enter(list);
  // The run may delete the dialog, so it must not be touched after this call.
  return context.RunDlg(context.GetDlgOwner(owner), dialog);
}

}  // namespace

int EngineContext::ShowNoteDlgForAnchor(VmWord owner, WebAnchor* anchor, const char* name) {
  // One note dialog per anchor: a second request raises the open one and gives 1 without running
  // anything.
  if (AnchorDlg* open = OpenDlgOf(*noteDlgs_, anchor)) {
    open->BringToTop();
    return 1;
  }
  const int result = RunAnchorDlg(*this, *noteDlgs_, owner, NewNoteDlg(anchor, name));
  // The user asked for the link dialog of the same anchor. That dialog can lead back here in the
  // same way, each change nesting one call deeper. The result returned is still this dialog's own,
  // not the partner's.
  if (result == kDlgResultPartner) ShowLinkDlgForAnchor(owner, anchor);
  return result;
}
// There is no anchor to look for yet, so no search for an open dialog is made and each call runs a
// new one. A partner result is handed to the caller and not followed.
int EngineContext::ShowNoteDlgForRange(VmWord owner, Web* web, SgmlDoc* document, int32_t start,
                                       int32_t length, const char* name, bool bookmark) {
  return RunAnchorDlg(*this, *noteDlgs_, owner,
                      NewRangeNoteDlg(web, document, start, length, name, bookmark));
}
int EngineContext::ShowNoteDlgForRegion(VmWord owner, Web* web, ExtId* entity, int16_t x,
                                        int16_t y, int16_t w, int16_t h, bool bookmark) {
  return RunAnchorDlg(*this, *noteDlgs_, owner,
                      NewRegionNoteDlg(web, entity, x, y, w, h, bookmark));
}
// The mirror of ShowNoteDlgForAnchor. Changing back to the note passes no name, since none is
// known here.
int EngineContext::ShowLinkDlgForAnchor(VmWord owner, WebAnchor* anchor) {
  if (AnchorDlg* open = OpenDlgOf(*linkDlgs_, anchor)) {
    open->BringToTop();
    return 1;
  }
  const int result = RunAnchorDlg(*this, *linkDlgs_, owner, NewLinkDlg(anchor));
  if (result == kDlgResultPartner) ShowNoteDlgForAnchor(owner, anchor, nullptr);
  return result;
}
// Closes the dialogs that match the web or the anchor; callers pass null for the one they do not
// mean.
void EngineContext::CloseDlgs(Web* web, WebAnchor* anchor) {
  // A cancel ends its controller's run, which may delete it and take it out of the list: the
  // walk works on a copy and skips members gone meanwhile.
  auto cancel = [](OpenDlgList& list, auto matches) {
    std::vector<AnchorDlg*> members = list.Members();
    for (AnchorDlg* member : members) {
      // The list is read again for each member, because the cancel before may have changed it. The
      // search compares addresses only, so a deleted dialog is never dereferenced.
      const auto& now = list.Members();
      if (std::find(now.begin(), now.end(), member) == now.end()) continue;
      if (matches(member)) member->Cancel();
    }
  };
  cancel(*noteDlgs_, [&](AnchorDlg* open) {
    return (web && open->Web() == web) || open->Anchor() == anchor;
  });
  // Link dialogs without an anchor are ruled out first; otherwise a call that passes a null anchor
  // would match them by the plain comparison.
  cancel(*linkDlgs_, [&](AnchorDlg* open) {
    return open->Anchor() && (open->Anchor() == anchor || (web && open->Web() == web));
  });
}
void EngineContext::RefreshDlgsOfWeb(Web* web) {
  for (OpenDlgList* list : {noteDlgs_.get(), linkDlgs_.get()}) {
    // A copy again, so the list may change during the walk. Unlike CloseDlgs, it does not check
    // that members are still listed, so UpdateWebState must not delete another open dialog.
    std::vector<AnchorDlg*> members = list->Members();
    for (AnchorDlg* open : members)
      if (open->Web() == web) open->UpdateWebState();
  }
}
void EngineContext::CloseDlgsOfWeb(Web* web) { CloseDlgs(web, nullptr); }
void EngineContext::CloseDlgsOfAnchor(WebAnchor* anchor) { CloseDlgs(nullptr, anchor); }
// The second call copies the lists afresh and so starts from what the first left open.
void EngineContext::CloseDlgsOfAnchors(WebAnchor* first, WebAnchor* second) {
  CloseDlgs(nullptr, first);
  CloseDlgs(nullptr, second);
}
// The factory, the owner lookup and the run can each be overridden, so a derived context changes
// the dialog without touching this sequence. A factory that gives none yields 0.
int EngineContext::RunListDlg(VmWord owner, ChoiceList* choices) {
  Dlg* dialog = NewListDlg(choices);
  return dialog ? RunDlg(GetDlgOwner(owner), dialog) : 0;
}
// The view, document and element are there for overrides; the base needs only the choices.
int EngineContext::ShowElementAttrs(VmWord owner, DocView*, SgmlDoc*, ElemNode*,
                                    ChoiceList* choices) {
  return RunListDlg(owner, choices);
}
int EngineContext::ChooseLinkTarget(VmWord owner, DocView*, SgmlDoc*, ElemNode*,
                                    ChoiceList* choices) {
  return RunListDlg(owner, choices);
}

// Gives 1 even when there is no target and nothing was located.
int EngineContext::GotoAnchor(DocView* view, WebAnchor*, WebAnchor* target) {
  if (target) target->Locate(view);
  return 1;
}

// The dialog factories and the host input come with their subsystems; until then the base
// answers "nothing done".
int EngineContext::ShowGraphicLocation(SgmlDoc*, ExtId*, const GraphicRegion*) { return 0; }
std::unique_ptr<InStream> EngineContext::OpenInput(ExtId* entity, const char* path) {
  return OpenFileInput(entity, path);
}
std::unique_ptr<OutSink> EngineContext::OpenOutput(ExtId* entity, const char* path) {
  return OpenFileOutput(entity, path);
}
// No value means that the base has no answer, which differs from an answer that is an empty
// string.
std::optional<std::string> EngineContext::ResolvePublicId(const char*) { return std::nullopt; }
std::optional<std::string> EngineContext::ResolveEntityName(const char*) { return std::nullopt; }
int EngineContext::RequestSdataFont(const char*, SdataFontRequest*) { return 0; }
SgmlDoc* EngineContext::LoadCompiledDoc(VmbSource* source, const char* name,
                                        const char* publicId, int64_t startOffset) {
  // Ownership is taken before anything else, so the source is freed on every way out, an exception
  // in the setup included.
  std::unique_ptr<VmbSource> owned(source);
  // The loader may be asked for before the setup has run; CompleteSetup makes it, and the next
  // line relies on that.
  if (!docLoader_) CompleteSetup();
  // Detach gives up the reference without releasing it, so the use of the document passes to the
  // caller.
  return docLoader_->LoadCompiled(std::move(owned), name, publicId, startOffset).Detach();
}
Dlg* EngineContext::NewInputDlg(const char* caption, const char* label, char* buffer) {
  return new InputDlg(caption, label, buffer);
}
Dlg* EngineContext::NewListDlg(ChoiceList* choices) { return new ListDlg(choices); }
Dlg* EngineContext::NewNoteDlg(WebAnchor* anchor, const char* name) {
  return anchor ? new NoteDlg(anchor, name) : nullptr;
}
Dlg* EngineContext::NewRangeNoteDlg(Web* web, SgmlDoc* document, int32_t start, int32_t length,
                                    const char* name, bool bookmark) {
  return new NoteDlg(web, document, start, length, name, bookmark);
}
Dlg* EngineContext::NewRegionNoteDlg(Web* web, ExtId* entity, int16_t x, int16_t y, int16_t w,
                                     int16_t h, bool bookmark) {
  return new NoteDlg(web, entity, x, y, w, h, bookmark);
}
Dlg* EngineContext::NewLinkDlg(WebAnchor* anchor) { return anchor ? new LinkDlg(anchor) : nullptr; }

// The prefix matters in these path wrappers: without it the member would call itself without end,
// as its parameters are the same as those of the free function.
int EngineContext::PathDirLength(const char* path) { return vm::PathDirLength(path); }
bool EngineContext::IsRelativePath(const char* path) { return vm::IsRelativePath(path); }
std::string EngineContext::ResolvePath(const char* path, const char* base) {
  return vm::ResolvePath(path, base);
}
char* EngineContext::NormalizePath(char* path) { return vm::NormalizePath(path); }
std::string EngineContext::JoinPath(const char* base, const char* path) {
  return vm::JoinPath(base, path);
}
int EngineContext::ComparePaths(const char* baseA, const char* baseB, const char* pathA,
                                const char* pathB) {
  return vm::ComparePaths(baseA, baseB, pathA, pathB);
}
int EngineContext::FileAccessAt(const char* path, const char* base) {
  return vm::FileAccessAt(path, base);
}
int EngineContext::FileAccess(const char* path) { return vm::FileAccess(path); }

// The base shows nothing and answers 0; a context with a user interface overrides it.
int EngineContext::ShowMessage(int, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

void EngineContext::CompleteSetup() {
  MakeWorkingMembers();
  if (!sdataMap_) sdataMap_ = std::make_unique<NullSdataMap>();
  if (!setupFile_) setupFile_ = std::make_unique<SetupFile>(nullptr);
}

// Each member is made only when missing, so a derived context can put its own in place first and
// call this afterwards.
void EngineContext::MakeWorkingMembers() {
  if (!colorTable_) colorTable_ = std::make_unique<ColorTable>();
  // A loader that already exists is kept along with the resolvers it was made with; this line does
  // not pass it a catalogue loaded later.
  if (!docLoader_) docLoader_ = std::make_unique<DocLoader>(GetCatalog(), GetEntityRc());
  if (!webList_) webList_ = std::make_unique<WebList>();
  if (!styleSheetCache_) styleSheetCache_ = std::make_unique<StyleSheetCache>();
  if (!navDefCache_) navDefCache_ = std::make_unique<NavDefCache>();
  if (!graphicCache_) graphicCache_ = std::make_unique<GraphicCache>();
  if (!notationTable_) notationTable_ = std::make_unique<NotationTable>();
  if (!docCache_) docCache_ = std::make_unique<DocCache>();
  if (!navHistory_) navHistory_ = std::make_unique<NavHistory>(*this);
  // The four texts are fetched by counting up from kTextHotspot, so their numbers must stay
  // consecutive and in the order of the slots.
  for (int i = 0; i < 4; ++i) {
    if (!defaultTexts_[i]) defaultTexts_[i] = InterfaceText(kTextHotspot + i);
  }
}

}  // namespace vm
