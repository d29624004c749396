// The engine family of exports: start, stop, settings and version identity.
#include "api/EngineExports.h"

#include "VmExportBodies.h"
#include "api/ExportGuard.h"
#include "context/EventTable.h"
#include "context/HostContext.h"
#include "context/LibraryGlobals.h"

namespace vm {

VmWord StartHostContext(std::unique_ptr<HostContext> context, const char* catalogFile,
                        const char* entityRcFile, const char* setupFile, const char* tempHome,
                        const char* sdataHome) {
  HostContext* host = context.release();
  SetCurrentContext(host);
  return EntryGuard(host->Damage(), VmWord{0}, [&] {
    host->Setup(catalogFile, entityRcFile, setupFile, tempHome, sdataHome);
    return reinterpret_cast<VmWord>(host);
  });
}

void StopCurrentEngine() {
  // Whatever happens during the teardown, the engine ends up stopped.
  if (HostContext* host = GetCurrentHost()) {
    host->BeginTeardown();
    auto destroyWindows = [host] {
      host->Windows().DestroyAll();
      return 0;
    };
    EntryGuard(host->Damage(), 0, destroyWindows, true);
    delete host;
  }
  SetCurrentContext(nullptr);
  Events().Clear();
}

}  // namespace vm

namespace vm::exports {

const char* VmGetTextVersion() { return EngineVersionText(); }

const char* VmGetCmptlNo() { return EngineCompatibilityNumber(); }

VmWord VmStartEngine(VmWord hostInstance, const char* title, const char* catalogFile,
                     const char* entityRcFile, const char* setupFile, const char* tempHome,
                     const char* sdataHome) {
  // A second start without a stop is a host error: the running context stays as it is.
  if (CurrentContext()) return 0;
  auto context = std::make_unique<HostContext>(hostInstance, title, HostEventDispatch);
  return StartHostContext(std::move(context), catalogFile, entityRcFile, setupFile, tempHome,
                          sdataHome);
}

void VmStopEngine() { StopCurrentEngine(); }

void VmSetCallback(VmWord object, VmWord event, VmEventProc proc, VmWord userData) {
  Events().Register(object, event, proc, userData);
}

VmWord VmSetOwnerWindow(VmWord window) {
  HostContext* host = GetCurrentHost();
  if (!host) return 0;
  host->SetOwnerWindow(window);
  return window;
}

VmWord VmSetDocCacheSize(VmWord count) {
  HostContext* host = GetCurrentHost();
  if (!host) return 0;
  host->SetDocCacheCapacity(static_cast<int32_t>(count));
  return count;
}

}  // namespace vm::exports
