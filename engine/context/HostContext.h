// The engine context that VmStartEngine makes: an application context that asks the host first,
// through host events, and owns the handle registry and the host's virtual-file tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "context/EngineApp.h"
#include "context/VirtualFileEntry.h"
#include "core/HashTable.h"
#include "core/SList.h"
#include "view/Dlg.h"

namespace vm {

class Graphic;
class GraphicView;
class HandleRegistry;
class Navigator;
class PagedJobList;
class PlacedGraphic;
class StyleSheet;

// The function that raises host events for the context.
using HostEventFunction = VmWord (*)(VmWord object, VmWord event, VmWord a, VmWord b);

class HostContext : public EngineApp {
 public:
  HostContext(sys::ModuleHandle instance, const char* title, HostEventFunction hostEvent);
  ~HostContext() override;

  // Makes the host's document loader and graphics cache and every other member that reads no
  // file, then takes each given file for its member when the member is still empty (paths
  // relative to the home), then runs Initialize.
  void Setup(const char* catalogFile, const char* entityRcFile, const char* setupFile,
             const char* tempHome, const char* sdataHome);

  // What goes before the context at a stop, raising its events to the host (the pending link
  // source, the locked-objects warning, once, the handles' objects, the kept documents, the webs
  // the host holds open, saved when edited, and the pictures nobody uses); the registry stays,
  // empty. Again later, it releases what the host made meanwhile.
  void ReleaseForStop();
  // Whether anything a stop lets go of is still there: paged jobs, engine windows (and so the
  // views in them), graphic views, handles, kept documents, webs the host holds open.
  bool HoldsWhatAStopLetsGo();

  // HostKind::kHostContext: this context, as GetCurrentHost finds it.
  ModuleHost* Host(HostKind kind) override;

  // VM_EV_MESSAGE first; the message box only when the host answers 0.
  int ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) override;

  // The operations the host is asked about first, through the events named; on 0 the engine's
  // own. Every handle made for an event is unlocked right after it.
  // Annotation and link dialogs, going to anchors: VM_EV_NOTE_DIALOG, VM_EV_LINK_DIALOG,
  // VM_EV_GOTO_ANCHOR.
  int ShowNoteDlgForAnchor(VmWord owner, WebAnchor* anchor, const char* name) override;
  int ShowLinkDlgForAnchor(VmWord owner, WebAnchor* anchor) override;
  int GotoAnchor(DocView* view, WebAnchor* source, WebAnchor* target) override;
  // Showing places and graphics: VM_EV_SHOW_PLACE; VM_EV_SHOW_GRAPHIC, and
  // VM_EV_GRAPHIC_LOAD_FAILED when the graphic cannot be had.
  DocView* ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document, int32_t position,
                     int32_t length, int force) override;
  int ShowGraphicRegion(SgmlDoc* document, ExtId* entity, const GraphicRegion* region) override;
  // The entity's name (the path, else the identifier's path) in the memory texts, the read
  // procedures and the remembered local copies, then the host's answer to VM_EV_OPEN_ENTITY,
  // then the file.
  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override;
  // The host's answer to VM_EV_RESOLVE_PUBLIC_ID, copied (and given back at once with
  // VM_ANSWER_HOST_OWNED).
  std::optional<std::string> ResolvePublicId(const char* publicId) override;
  // The host's answer to VM_EV_SDATA_FONT: names (at most 80 bytes each), code, size, and the
  // weight and slant its style flags give; 0 when it answers 0.
  int RequestSdataFont(const char* fontName, SdataFontRequest* request) override;
  // Notifications: VM_EV_WEB_EDIT_END, VM_EV_WEB_EDIT_BEGIN, VM_EV_WEB_REMOVED,
  // VM_EV_ANCHOR_DELETED, VM_EV_LINK_CHANGED, VM_EV_DOC_CACHE_CHANGED (the views raise
  // VM_EV_MARKS_CHANGED and VM_EV_DIALOG_CREATED themselves).
  void RefreshDlgsOfWeb(Web* web) override;
  void OnWebEditBegin(Web* web) override;
  void CloseDlgsOfWeb(Web* web) override;
  void CloseDlgsOfAnchor(WebAnchor* anchor) override;
  void CloseDlgsOfAnchors(WebAnchor* first, WebAnchor* second) override;
  void OnDocCacheChanged(DocCache* cache) override;
  // Choice lists: VM_EV_SHOW_ATTRIBUTES, VM_EV_CHOOSE_LINK_TARGET.
  int ShowElementAttrs(VmWord owner, DocView* view, SgmlDoc* document, ElemNode* element,
                       ChoiceList* choices) override;
  int ChooseLinkTarget(VmWord owner, DocView* view, SgmlDoc* document, ElemNode* element,
                       ChoiceList* choices) override;
  // Condition functions: VM_EV_CONDITION_FUNCTION with a VmConditionCall record (the answer
  // copied, and given back through VM_EV_TEXT_RETURNED when the host sets giveBack); page
  // numbers in the host's forms: VM_EV_PAGE_NUMBER_TEXT with a 256-byte buffer, decimal when
  // the host answers 0.
  std::optional<std::string> HostEvalFunction(const CondCall& call, SgmlDoc* document,
                                              ElemNode* element, Entity* entity) override;
  std::string FormatPageNumber(int32_t value, int kind) override;
  // Texts of the "G" escape: VM_EV_ELEMENT_TEXT with the element as an HTAG, VM_EV_ENTITY_TEXT
  // with the reference's entity as an HENT, each with a VmTextRequestRecord; the handle is
  // unlocked after the event, the answer copied and given back when the host set giveBack.
  std::optional<std::string> HostElementText(SgmlDoc* document, ElemNode* element,
                                             const char* key) override;
  std::optional<std::string> HostEntityText(TextMark* mark, const char* key) override;
  // Event 30 with the current view's window (0 without one) and an HTAG held only for the
  // event; the host's answer.
  int QueryElementStyle(SgmlDoc* document, ElemNode* element) override;
  // VM_EV_BRING_TO_TOP.
  int BringToTop(VmWord window) override;

  // Showing places through the host (VM_EV_SHOW_PLACE), else in the engine's own views.
  // An engine view showing the node's display, else a host view in the window the host answers.
  DocView* OpenFormatterView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                             DisplayNode* display, int32_t position, int force,
                             VmWord callerValue);
  // 1 when the range [position, position + length) of the document was shown.
  int ShowRangeInView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document,
                      int32_t position, int32_t length, int force, VmWord callerValue);
  // Showing a graphic through the host (VM_EV_SHOW_GRAPHIC, else VM_EV_GRAPHIC_LOAD_FAILED);
  // 1 when shown.
  int ShowGraphic(VmWord object, SgmlDoc* document, ExtId* entity, const GraphicRegion* region);
  // The element whose place is reported to the host for a range shown on behalf of the window
  // `object`: the nearest ancestor-or-self that the window's view's style sheet shows as an
  // icon, else the root reached; none when the window has no view with a formatted document.
  ElemNode* FindShownAncestor(VmWord object, ElemNode* element);

  // The pending source of a link the user is making: at most one, holding one use.
  void SetLinkSourceRange(SgmlDoc* document, int32_t start, int32_t end);
  void SetLinkSourceRegion(ExtId* entity, int16_t left, int16_t top, int16_t width,
                           int16_t height);
  // Links the pending source to the target in the web; the source is cleared in every case.
  // 1 when a link was made.
  int LinkToRange(Web* web, SgmlDoc* document, int32_t start, int32_t end);
  int LinkToRegion(Web* web, ExtId* entity, int16_t left, int16_t top, int16_t width,
                   int16_t height);
  bool HasLinkSource() const { return linkSourceDoc_ || linkSourceEntity_; }

  // The style sheet a new view of the document shows: the HSSH's when the word is one, else for
  // 0 the document's first association through the cache; the default sheet when that gives
  // none (a word that is no live HSSH included). None only without a cache.
  StyleSheet* ChooseStyleSheet(SgmlDoc* document, VmWord ssh);
  // The navigator a new view shows: none for 0; for 1 the document's first association through
  // the cache (an empty navigator without one); else the HNAV's, none for a dead handle.
  Navigator* ChooseNavigator(SgmlDoc* document, VmWord nav);
  // The sheet a navigator display shows: the navigator's own when it names one the cache can
  // load, else the chosen sheet.
  StyleSheet* NavigatorSheet(Navigator* navigator, StyleSheet* chosen);

  // History steps on behalf of a view (or none); 1 when the step moved.
  int HistoryBack(DocView* view);
  int HistoryForward(DocView* view);
  // Raises VM_EV_HISTORY_STATE when the back/forward bits (2 back, 1 forward) differ from the last
  // ones.
  void ReportHistoryState();

  // A local file for the entity, for code that needs one: a remembered copy, a copy of a memory
  // text, a read procedure or the host's text, the host's file, or the file itself (regular
  // files only). 1 with the name in the buffer, or 0.
  int ResolveEntityFile(ExtId* entity, std::string& buffer);

  VmWord RaiseEvent(VmWord object, VmWord event, VmWord a, VmWord b) override {
    return hostEvent_ ? hostEvent_(object, event, a, b) : 0;
  }
  HandleRegistry& Handles() { return *handles_; }
  // The paged print jobs the host holds; they go with the context.
  PagedJobList& PrintJobs() { return *printJobs_; }
  OwningHashTable& MemTexts() { return memTexts_; }
  OwningHashTable& ProcTexts() { return procTexts_; }
  SList& CatalogPushes() { return catalogPushes_; }
  SList& EntityRcPushes() { return entityRcPushes_; }

  // The host's catalogs, asked after the engine's own, earliest push first: the catalog of the
  // file (relative paths lie below the home) becomes the second resolver of a new chain whose
  // first is the previous chain. A pop restores the previous chain; false when none was pushed.
  void PushCatalog(const char* path);
  bool PopCatalog();
  // Reads every loaded catalog again.
  void ReloadCatalogs();
  // The host's ENTITYRC files: the file is linked as an include of the context's ENTITYRC
  // unless that already reaches it, and the pop removes what the push linked. False when none
  // was pushed.
  void PushEntityRc(const char* path);
  bool PopEntityRc();
  // Reads every loaded ENTITYRC file again.
  void ReloadEntityRc();

 private:
  friend HostContext* GetCurrentHost();
  static constexpr int kVirtualFileBuckets = 8;

  // The context as the answer of Host(HostKind::kHostContext).
  struct Self final : ModuleHost {
    explicit Self(HostContext& context) : context(context) {}
    HostContext& context;
  };

  // The host's answer to VM_EV_OPEN_ENTITY, with what it names taken out of host memory.
  struct HostAnswer {
    VmWord word = 0;
    int32_t flags = 0;
    std::optional<std::string> fileName;
    VmReadProc proc = nullptr;
    VmWord data = 0;
  };
  HostAnswer AskHostForEntity(const std::string& name);
  std::unique_ptr<InStream> StreamOfAnswer(const HostAnswer& answer, ExtId* entity);
  // A stream on a registered memory text or read procedure, or none.
  std::unique_ptr<InStream> OpenVirtual(const std::string& name, ExtId* entity);

  // Shows the range and answers the view that shows it, or none.
  DocView* ShowRangeView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                         SgmlDoc* document, int32_t position, int32_t length, int force,
                         VmWord callerValue);
  // Asks the host (VM_EV_SHOW_PLACE) for a window for the range; a view opened there, or none.
  DocView* OpenHostViewForRange(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                                SgmlDoc* document, int32_t position, int32_t length, int force,
                                VmWord callerValue);
  // The engine view whose display holds the range most closely, or none.
  DocView* FindViewHoldingRange(SgmlDoc* document, int32_t position, int32_t end);
  // The HTAG of the origin when both its document and element are given, else 0.
  uint32_t RegisterOrigin(SgmlDoc* originDoc, ElemNode* originElem);
  // Record word 5 when it is a live HSSH, else 0.
  VmWord LiveStyleSheet(VmWord word);
  // Unlocks record word 5 when it is a live HSSH; nothing else is ever unlocked from it.
  void ReleaseStyleSheetWord(VmWord word);
  void ShowGraphicInHostWindow(VmWord window, Graphic* graphic, ExtId* entity,
                               const GraphicRegion* region, const VmShowGraphicRecord& record);
  // A host graphic view on a placed graphic: flags, zoom (256 for 0) and scroll position set, or
  // zoomed to the region; with an overview window, an overview attached there.
  GraphicView* CreateGraphicView(PlacedGraphic* placement, ExtId* entity, int32_t zoom, int32_t x,
                                 int32_t y, VmWord hostFlags, HostWnd* overview);
  GraphicView* CreateGraphicViewForRegion(PlacedGraphic* placement, ExtId* entity,
                                          VmWord hostFlags, const GraphicRegion& region,
                                          HostWnd* overview);
  WebAnchor* MakeSourceAnchor(Web* web);
  void DropLinkSource();
  // Each web the host holds open goes as its last VmCloseWeb would take it: an edited one saved
  // first. A save that fails is told (message 40) and the edits go with the web.
  void CloseHostWebs();

  // The host's handles and virtual files, the history state, the event function, the pushed
  // resource files and the pending link source.
  std::unique_ptr<HandleRegistry> handles_;
  std::unique_ptr<PagedJobList> printJobs_;
  OwningHashTable memTexts_;
  OwningHashTable procTexts_;
  int historyBits_ = 0;
  bool warnedOfLocks_ = false;
  HostEventFunction hostEvent_;
  SList catalogPushes_;
  SList entityRcPushes_;
  SgmlDoc* linkSourceDoc_ = nullptr;
  int32_t linkSourceStart_ = 0;
  int32_t linkSourceEnd_ = 0;
  ExtId* linkSourceEntity_ = nullptr;
  int16_t linkRegionLeft_ = 0;
  int16_t linkRegionTop_ = 0;
  int16_t linkRegionWidth_ = 0;
  int16_t linkRegionHeight_ = 0;
  Self self_{*this};
};

// Copies the stream to a new file in the temp home, named by the copy counter with the
// extension of the name's last component, and remembers it as the name's local copy. 1 with the
// file's name in the buffer; 0 (nothing remembered, no file left) when the copy fails.
int CopyStreamToTempFile(InStream& stream, const char* name, std::string& buffer);

// The current context as a host context, or none.
HostContext* GetCurrentHost();

// Raises a host event through the current host context; 0 when there is none.
VmWord RaiseHostEvent(VmWord object, VmWord event, VmWord a, VmWord b);

}  // namespace vm
