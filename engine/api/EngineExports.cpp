// The engine family of exports: start, stop, settings and version identity.
#include "api/EngineExports.h"

#include "VmExportAliases.h"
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

using vm::ExportGuard;
using vm::ExportGuardVoid;

const char* VmGetTextVersion(void) {
  return ExportGuard<const char*>(
      nullptr, [] { return vm::EngineVersionText(); }, true);
}
VM_EXPORT_ALIAS(VmGetTextVersion)

const char* VmGetCmptlNo(void) {
  return ExportGuard<const char*>(
      nullptr, [] { return vm::EngineCompatibilityNumber(); }, true);
}
VM_EXPORT_ALIAS(VmGetCmptlNo)

VmWord VmStartEngine(VmWord hostInstance, const char* title, const char* catalogFile,
                     const char* entityRcFile, const char* setupFile, const char* tempHome,
                     const char* sdataHome) {
  return ExportGuard<VmWord>(0, [&] {
    auto context = std::make_unique<vm::HostContext>(hostInstance, title, vm::HostEventDispatch);
    return vm::StartHostContext(std::move(context), catalogFile, entityRcFile, setupFile, tempHome,
                                sdataHome);
  });
}
VM_EXPORT_ALIAS(VmStartEngine)

void VmStopEngine(void) { ExportGuardVoid(vm::StopCurrentEngine, true); }
VM_EXPORT_ALIAS(VmStopEngine)

void VmSetCallback(VmWord object, VmWord event, VmEventProc proc, VmWord userData) {
  ExportGuardVoid([&] { vm::Events().Register(object, event, proc, userData); });
}
VM_EXPORT_ALIAS(VmSetCallback)

VmWord VmSetOwnerWindow(VmWord window) {
  return ExportGuard<VmWord>(0, [&]() -> VmWord {
    vm::HostContext* host = vm::GetCurrentHost();
    if (!host) return 0;
    host->SetOwnerWindow(window);
    return window;
  });
}
VM_EXPORT_ALIAS(VmSetOwnerWindow)

VmWord VmSetDocCacheSize(VmWord count) {
  return ExportGuard<VmWord>(0, [&]() -> VmWord {
    vm::HostContext* host = vm::GetCurrentHost();
    if (!host) return 0;
    host->SetDocCacheCapacity(static_cast<int32_t>(count));
    return count;
  });
}
VM_EXPORT_ALIAS(VmSetDocCacheSize)
