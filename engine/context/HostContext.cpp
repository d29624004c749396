// The host context: start-up from the arguments, VM_EV_MESSAGE, and the stop sequence.
#include "context/HostContext.h"

#include <algorithm>
#include <vector>

#include "context/DocCache.h"
#include "context/HandleRegistry.h"
#include "context/HostDocLoader.h"
#include "context/NavHistory.h"
#include "context/PushEntry.h"
#include "context/ContextGraphicHost.h"
#include "graphics/GraphicCache.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/CatalogList.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/ResolverChain.h"
#include "sgml/resources/SetupFile.h"
#include "sys/MessageBox.h"
#include "view/PagedJobList.h"
#include "view/ViewList.h"
#include "view/WindowMap.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"
#include "web/WebList.h"

namespace vm {

namespace {

bool Given(const char* argument) { return argument && *argument; }

}  // namespace

namespace {
// The last handle number an engine of this process gave: a handle of a stopped engine names
// nothing in the next one, which goes on after it.
uint32_t lastHandleOfProcess = 1;
}  // namespace

HostContext::HostContext(sys::ModuleHandle instance, const char* title, HostEventFunction hostEvent)
    : EngineApp(instance, nullptr, title),
      handles_(std::make_unique<HandleRegistry>()),
      printJobs_(std::make_unique<PagedJobList>()),
      memTexts_(kVirtualFileBuckets),
      procTexts_(kVirtualFileBuckets),
      hostEvent_(hostEvent) {
  navHistory_ = std::make_unique<HostNavHistory>(*this);
  SetContextHost(&self_);
  handles_->SetResourceLogPath(std::string(EngineHome()) + "vmres.log");
  handles_->ContinueAfter(lastHandleOfProcess);
}

HostContext::~HostContext() {
  // A stop has released all this already, raising what it raises while the context was whole;
  // a context deleted otherwise releases it here, paged jobs first, as a stop does.
  printJobs_->EndAll();
  ReleaseForStop();
  lastHandleOfProcess = std::max(lastHandleOfProcess, handles_->LastGiven());
  handles_.reset();
  memTexts_.Clear();
  procTexts_.Clear();
  // The pushes hold uses and links of their files: undo them while the context's ENTITYRC and
  // chain are still there.
  while (PopEntityRc()) {
  }
  while (PopCatalog()) {
  }
  SetContextHost(nullptr);
}

void HostContext::ReleaseForStop() {
  DropLinkSource();
  if (graphicCache_) graphicCache_->PurgeUnused();
  if (!warnedOfLocks_) {
    warnedOfLocks_ = true;
    try {
      if (handles_->First() && RaiseEvent(0, VM_EV_LOCKED_OBJECTS, 0, 0) == 0)
        sys::MessageBox(0, "There are locked objects", "Warning", sys::kMbOk);
    } catch (...) {
      // The warning never stops the shutdown.
    }
  }
  // The registry stays while its objects go: a web that goes with its last document walks it.
  handles_->ReleaseAll();
  if (DocCache* kept = GetDocCache()) kept->DropAll();
  CloseHostWebs();
  // What the documents placed is unused now.
  if (graphicCache_) graphicCache_->PurgeUnused();
}

void HostContext::CloseHostWebs() {
  WebList* webs = Webs().OpenWebs();
  if (!webs) return;
  // Walked on a copy: a save and a going raise events, from which the host may open or close
  // webs.
  std::vector<WebImpl*> held;
  for (const auto& web : webs->Webs())
    if (web->HostHoldsOpen()) held.push_back(web.get());
  for (WebImpl* web : held) {
    // A web the host closed from the stop's events goes with that close.
    if (!webs->Holds(web) || !web->HostHoldsOpen() || IsClosing(web)) continue;
    SaveUnasked(*web);
    web->SetHostOpens(0);
    // A web a document still names goes with the document; another after the teardowns the
    // host asked for from the stop's events (an anchor of it deleted).
    if (web->DocWebCount() <= 0) {
      MarkClosing(web);
      TearDownWhenSafe([webs, web] { if (webs->Holds(web)) webs->DeleteWeb(web); }, web);
    }
  }
}

bool HostContext::HoldsWhatAStopLetsGo() {
  WebList* webs = Webs().OpenWebs();
  const bool hostWeb = webs && std::any_of(webs->Webs().begin(), webs->Webs().end(),
                                           [](const auto& web) { return web->HostHoldsOpen(); });
  const DocCache* kept = GetDocCache();
  // Views are counted through their windows: a view bound to no window (made inside the engine,
  // never through an export) is nothing the host sees and goes with the context.
  return !printJobs_->IsEmpty() || Windows().Count() > 0 || !graphicViews_->IsEmpty() ||
         handles_->First() || (kept && kept->Count() > 0) || hostWeb;
}

void HostContext::Setup(const char* catalogFile, const char* entityRcFile, const char* setupFile,
                        const char* tempHome, const char* sdataHome) {
  if (Given(tempHome) && !hasTempHome_) SetTempHome(MakeHomePath(tempHome));
  // Every member that reads no file is made before the first host call: reading each file asks
  // the host (event 3), and an export from there finds the engine as whole as after the start,
  // short only of the files still to be read.
  docLoader_ = std::make_unique<HostDocLoader>(nullptr, nullptr);
  graphicCache_ = std::make_unique<NotationGraphicCache>(GraphicHostOf(*this));
  MakeMembers();
  if (Given(catalogFile) && !catalog_) LoadCatalog(MakeHomePath(catalogFile));
  // The catalog may still be none here: the settings' catalog loads later, in Initialize.
  if (Given(entityRcFile) && !entityRc_) LoadEntityRc(MakeHomePath(entityRcFile));
  if (Given(setupFile) && !setupFile_)
    setupFile_ = std::make_unique<SetupFile>(MakeHomePath(setupFile).c_str());
  if (Given(sdataHome) && !sdataMap_) {
    // The argument always gets a separator before the file names, even when it ends with one.
    std::string folder = MakeHomePath(sdataHome);
    sdataMap_ = std::make_unique<SdataMap>(folder + "/sdata.map", folder + "/sdata.mpc");
  }
  Initialize();
}

int HostContext::ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                             intptr_t arg4) {
  // The host reads the arguments through the address during the call only; argument 4 is the
  // engine's own.
  VmMessageArgs args{arg1, arg2, arg3};
  VmWord answer = RaiseEvent(0, VM_EV_MESSAGE, number, reinterpret_cast<VmWord>(&args));
  if (answer != 0) return static_cast<int>(answer);
  return EngineApp::ShowMessage(number, arg1, arg2, arg3, arg4);
}

// Host input (memory texts, read procedures, VM_EV_OPEN_ENTITY) comes with the document model;
// until then the application context's, which opens files.

ModuleHost* HostContext::Host(HostKind kind) {
  return kind == HostKind::kHostContext ? &self_ : EngineApp::Host(kind);
}

HostContext* GetCurrentHost() {
  CoreContext* context = CurrentContext();
  ModuleHost* host = context ? context->ContextHost() : nullptr;
  return host ? &static_cast<HostContext::Self*>(host)->context : nullptr;
}

VmWord RaiseHostEvent(VmWord object, VmWord event, VmWord a, VmWord b) {
  HostContext* host = GetCurrentHost();
  return host ? host->RaiseEvent(object, event, a, b) : 0;
}

void HostContext::PushCatalog(const char* path) {
  CountedRef<Catalog> catalog = Catalogs().Load(MakeHomePath(path).c_str());
  // The new chain holds the previous one now; the context holds the new one.
  resolverChain_ = MakeCounted<ResolverChain>(resolverChain_.Get(), catalog.Get());
  catalogPushes_.Push(new CatalogPushEntry(resolverChain_.Get()));
}

bool HostContext::PopCatalog() {
  std::unique_ptr<CatalogPushEntry> top(static_cast<CatalogPushEntry*>(catalogPushes_.PopFirst()));
  if (!top) return false;
  // The top entry's chain is the current one, of which the context holds a use.
  auto* previous = static_cast<ResolverChain*>(top->Chain()->First());
  resolverChain_ = CountedRef<ResolverChain>::Share(previous);
  return true;
}

void HostContext::ReloadCatalogs() { Catalogs().ReloadAll(); }

void HostContext::PushEntityRc(const char* path) {
  std::string fullPath = MakeHomePath(path);
  CountedRef<EntityRc> file = EntityRcs().Load(GetCatalog(), fullPath.c_str());
  EntityRc* own = GetEntityRc();
  bool linked = own && !own->Reaches(file.Get());
  if (linked) own->LinkInclude(path, file.Get());
  // The entry keeps the use until the pop.
  entityRcPushes_.Push(new EntityRcPushEntry(std::move(file), linked));
}

bool HostContext::PopEntityRc() {
  std::unique_ptr<EntityRcPushEntry> top(
      static_cast<EntityRcPushEntry*>(entityRcPushes_.PopFirst()));
  if (!top) return false;
  if (top->Linked() && GetEntityRc()) GetEntityRc()->UnlinkInclude(top->File());
  return true;
}

void HostContext::ReloadEntityRc() { EntityRcs().ReloadAll(); }

}  // namespace vm
