// The host context: start-up from the arguments, event 16, and the stop sequence.
#include "core/HostContext.h"

#include "api/HandleRegistry.h"
#include "core/HostDocLoader.h"
#include "core/NavHistory.h"
#include "graphics/GraphicCache.h"
#include "sgml/DocLoader.h"
#include "sgml/SdataMap.h"
#include "sgml/SetupFile.h"
#include "sys/MessageBox.h"

namespace vm {

namespace {

bool Given(const char* argument) { return argument && *argument; }

}  // namespace

HostContext::HostContext(sys::ModuleHandle instance, const char* title, HostEventFunction hostEvent)
    : EngineApp(instance, nullptr, title),
      handles_(std::make_unique<HandleRegistry>()),
      memTexts_(kVirtualFileBuckets, true),
      procTexts_(kVirtualFileBuckets, true),
      hostEvent_(hostEvent) {
  navHistory_ = std::make_unique<HostNavHistory>(*this);
}

HostContext::~HostContext() {
  DropLinkSource();
  if (graphicCache_) graphicCache_->PurgeUnused();
  try {
    if (handles_->First() && RaiseEvent(0, VM_EV_LOCKED_OBJECTS, 0, 0) == 0)
      sys::MessageBox(0, "There are locked objects", "Warning", sys::kMbOk);
  } catch (...) {
    // The warning never stops the shutdown.
  }
  handles_.reset();
  memTexts_.Clear();
  procTexts_.Clear();
  // The stacks' entries are CatalogPushEntry and EntityRcPushEntry records.
  entityRcPushes_.DeleteAll();
  catalogPushes_.DeleteAll();
}

void HostContext::Setup(const char* catalogFile, const char* entityRcFile, const char* setupFile,
                        const char* tempHome, const char* sdataHome) {
  if (Given(tempHome) && !hasTempHome_) SetTempHome(MakeHomePath(tempHome));
  if (Given(catalogFile) && !catalog_) LoadCatalog(MakeHomePath(catalogFile));
  // The catalog may still be none here: the settings' catalog loads later, in Initialize.
  if (Given(entityRcFile) && !entityRc_) LoadEntityRc(MakeHomePath(entityRcFile));
  if (Given(setupFile) && !setupFile_)
    setupFile_ = std::make_unique<SetupFile>(MakeHomePath(setupFile));
  if (Given(sdataHome) && !sdataMap_) {
    // The argument always gets a separator before the file names, even when it ends with one.
    std::string folder = MakeHomePath(sdataHome);
    sdataMap_ = std::make_unique<SdataMap>(folder + "/sdata.map", folder + "/sdata.mpc");
  }
  docLoader_ = std::make_unique<HostDocLoader>();
  graphicCache_ = std::make_unique<NotationGraphicCache>();
  Initialize();
  docLoader_->SetResolvers(GetCatalog(), GetEntityRc());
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

// Host input comes with the entity layer; until then the application context's.
ByteStream* HostContext::OpenInput(ExtId* entity, const char* path) {
  return EngineApp::OpenInput(entity, path);
}
StorageName* HostContext::ResolvePublicId(const char* publicId) {
  return EngineApp::ResolvePublicId(publicId);
}
int HostContext::RequestSdataFont(const char* fontName, SdataFontRequest* request) {
  return EngineApp::RequestSdataFont(fontName, request);
}

HostContext* GetCurrentHost() { return dynamic_cast<HostContext*>(CurrentContext()); }

VmWord RaiseHostEvent(VmWord object, VmWord event, VmWord a, VmWord b) {
  HostContext* host = GetCurrentHost();
  return host ? host->RaiseEvent(object, event, a, b) : 0;
}

}  // namespace vm
