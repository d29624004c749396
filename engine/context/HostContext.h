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
class PlacedGraphic;

// The function that raises host events for the context.
using HostEventFunction = VmWord (*)(VmWord object, VmWord event, VmWord a, VmWord b);

class HostContext : public EngineApp {
 public:
  HostContext(sys::ModuleHandle instance, const char* title, HostEventFunction hostEvent);
  ~HostContext() override;

  // Takes each given file for its member when the member is still empty (paths relative to the
  // home), makes the host's document loader and graphics cache, then runs Initialize.
  void Setup(const char* catalogFile, const char* entityRcFile, const char* setupFile,
             const char* tempHome, const char* sdataHome);

  // Event 16 first; the message box only when the host answers 0.
  int ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) override;

  // The operations the host is asked about first (the event named); on 0 the engine's own.
  // Every handle made for an event is unlocked right after it.
  int ShowNoteDlgForAnchor(VmWord owner, WebAnchor* anchor, int flag) override;  // 19
  int ShowLinkDlgForAnchor(VmWord owner, WebAnchor* anchor) override;            // 20
  int GotoAnchor(DocView* view, WebAnchor* source, WebAnchor* target) override;  // 40
  DocView* ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document, int32_t position,
                     int32_t length, int force) override;  // 7
  int ShowGraphicRegion(SgmlDoc* document, ExtId* entity,
                        const GraphicRegion* region) override;                     // 8, 10
  // The entity's name (the path, else the identifier's path) in the memory texts, the read
  // procedures and the remembered local copies, then the host's answer to event 3, then the file.
  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override;   // 3
  // The host's answer to event 4, copied (and given back at once with flag 2).
  std::optional<std::string> ResolvePublicId(const char* publicId) override;       // 4
  // The host's answer to event 2: names (at most 80 bytes each), code, size, and the weight and
  // slant its style flags give; 0 when it answers 0.
  int RequestSdataFont(const char* fontName, SdataFontRequest* request) override;  // 2
  void OnMarksChanged() override;                                                  // 15
  void RefreshDlgsOfWeb(Web* web) override;                                        // 13
  void OnWebEditBegin(Web* web) override;                                          // 12
  void CloseDlgsOfWeb(Web* web) override;                                          // 14
  void CloseDlgsOfAnchor(WebAnchor* anchor) override;                              // 21
  void CloseDlgsOfAnchors(WebAnchor* first, WebAnchor* second) override;           // 22
  void OnDocCacheChanged(DocCache* cache) override;                                // 23
  void OnDlgCreated(Dlg* dialog) override;                                         // 41
  int ShowElementAttrs(VmWord owner, DocView* view, SgmlDoc* document, ElemNode* element,
                       ChoiceList* choices) override;  // 17
  int ChooseLinkTarget(VmWord owner, DocView* view, SgmlDoc* document, ElemNode* element,
                       ChoiceList* choices) override;  // 18
  int BringToTop(VmWord window) override;              // 9

  // Showing places through the host (event 7), else in the engine's own views.
  // An engine view showing the node's display, else a host view in the window the host answers.
  DocView* OpenFormatterView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                             DisplayNode* display, int32_t position, int force,
                             VmWord callerValue);
  // 1 when the range [position, position + length) of the document was shown.
  int ShowRangeInView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document,
                      int32_t position, int32_t length, int force, VmWord callerValue);
  // Showing a graphic through the host (events 8 and 10); 1 when shown.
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

  // History steps on behalf of a view (or none); 1 when the step moved.
  int HistoryBack(DocView* view);
  int HistoryForward(DocView* view);
  // Raises event 26 when the back/forward bits (2 back, 1 forward) differ from the last ones.
  void ReportHistoryState();

  // A local file for the entity, for code that needs one: a remembered copy, a copy of a memory
  // text, a read procedure or the host's text, the host's file, or the file itself (regular
  // files only). 1 with the name in the buffer, or 0.
  int ResolveEntityFile(ExtId* entity, std::string& buffer);

  // Flags of an answer to event 3 (a 32-bit word the engine presets to 0).
  enum EntityAnswerFlag : int32_t {
    kAnswerHostOwned = 0x02,  // given back with event 48
    kAnswerFileName = 0x04,
    kAnswerProcPair = 0x08,   // the address of a VmProcPair
    kAnswerRemember = 0x10,   // with 0x04: the file becomes the entity's local copy
  };

  VmWord RaiseEvent(VmWord object, VmWord event, VmWord a, VmWord b) override {
    return hostEvent_ ? hostEvent_(object, event, a, b) : 0;
  }
  HandleRegistry& Handles() { return *handles_; }
  HashTable& MemTexts() { return memTexts_; }
  HashTable& ProcTexts() { return procTexts_; }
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
  static constexpr int kVirtualFileBuckets = 8;

  // The host's answer to event 3, with what it names taken out of host memory.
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
  // Asks the host (event 7) for a window for the range; a view opened there, or none.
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

  // 38-46, in the original order.
  std::unique_ptr<HandleRegistry> handles_;
  HashTable memTexts_;
  HashTable procTexts_;
  int historyBits_ = 0;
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
};

// The dialog template name passed with event 41 for a template index, or none.
const char* DialogTemplateName(DlgTemplateIndex index);

// Copies the stream to a new file in the temp home, named by the copy counter with the
// extension of the name's last component, and remembers it as the name's local copy. 1 with the
// file's name in the buffer; 0 (nothing remembered, no file left) when the copy fails.
int CopyStreamToTempFile(InStream& stream, const char* name, std::string& buffer);

// The current context as a host context, or none.
HostContext* GetCurrentHost();

// Raises a host event through the current host context; 0 when there is none.
VmWord RaiseHostEvent(VmWord object, VmWord event, VmWord a, VmWord b);

}  // namespace vm
