// The engine context that VmStartEngine makes: an application context that asks the host first,
// through host events, and owns the handle registry and the host's virtual-file tables.
#pragma once

#include <memory>

#include "core/EngineApp.h"
#include "core/HashTable.h"
#include "core/SList.h"

namespace vm {

class HandleRegistry;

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

  // The operations the host is asked about first (the event named). Until anchors, webs,
  // dialogs, views and host input exist they do what the application context does.
  int ShowNoteDlgForAnchor(VmWord owner, WebAnchor* anchor, int flag) override;  // 19
  int ShowLinkDlgForAnchor(VmWord owner, WebAnchor* anchor) override;            // 20
  int GotoAnchor(DocView* view, WebAnchor* source, WebAnchor* target) override;  // 40
  DocView* ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document, int32_t position,
                     int32_t length, int force) override;  // 7
  int ShowGraphicRegion(SgmlDoc* document, ExtId* entity,
                        const GraphicRegion* region) override;                     // 8, 10
  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override;   // 3
  std::optional<std::string> ResolvePublicId(const char* publicId) override;       // 4
  int RequestSdataFont(const char* fontName, SdataFontRequest* request) override;  // 2
  void OnMarksChanged() override;                                                  // 15
  void RefreshDlgsOfWeb(Web* web) override;                                        // 13
  void OnWebEditBegin(Web* web) override;                                          // 12
  void CloseDlgsOfWeb(Web* web) override;                                          // 14
  void CloseDlgsOfAnchor(WebAnchor* anchor) override;                              // 21
  void CloseDlgsOfAnchors(WebAnchor* first, WebAnchor* second) override;           // 22
  void OnDocCacheChanged(DocCache* cache) override;                                // 23
  void OnDlgCreated(DialogController* dialog) override;                            // 41
  int ShowElementAttrs(VmWord owner, DocView* view, SgmlDoc* document, ElemNode* element,
                       ChoiceList* choices) override;  // 17
  int ChooseLinkTarget(VmWord owner, DocView* view, SgmlDoc* document, ElemNode* element,
                       ChoiceList* choices) override;  // 18
  int BringToTop(VmWord window) override;              // 9

  VmWord RaiseEvent(VmWord object, VmWord event, VmWord a, VmWord b) {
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

// The current context as a host context, or none.
HostContext* GetCurrentHost();

// Raises a host event through the current host context; 0 when there is none.
VmWord RaiseHostEvent(VmWord object, VmWord event, VmWord a, VmWord b);

}  // namespace vm
