// The engine family of exports: start, stop, settings and version identity.
#include "api/EngineExports.h"

#include <cassert>
#include <cstring>
#include <string>

#include "VmExportBodies.h"
#include "api/ExportGuard.h"
#include "api/HostCopy.h"
#include "api/PropTexts.h"
#include "context/ColorTable.h"
#include "context/EventTable.h"
#include "context/HostContext.h"
#include "context/LibraryGlobals.h"
#include "context/WindowPalettes.h"
#include "core/BlockCache.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/Reentry.h"
#include "core/TempFileTable.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/SetupFile.h"
#include "view/PagedJobList.h"
#include "view/ViewFactory.h"
#include "view/WindowMap.h"

namespace vm {

VmWord StartHostContext(std::unique_ptr<HostContext> context, const char* catalogFile,
                        const char* entityRcFile, const char* setupFile, const char* tempHome,
                        const char* sdataHome) {
  HostContext* host = context.release();
  SetCurrentContext(host);
  return EntryGuard(host->Damage(), VmWord{0}, [&] {
    // The start is a frame of the new context: the host calls of its set-up (event 3 for each
    // file, message 16) stand on it as on any export, so a stop from them is refused.
    EngineFrame frame;
    host->Setup(catalogFile, entityRcFile, setupFile, tempHome, sdataHome);
    return reinterpret_cast<VmWord>(host);
  });
}

void StopCurrentEngine() {
  HostContext* host = GetCurrentHost();
  if (host) {
    // Whatever happens during a step, the next one runs and the engine ends up stopped.
    auto step = [host](auto&& work) {
      EntryGuard(host->Damage(), 0, [&work] {
        work();
        return 0;
      }, true);
    };
    // One sweep lets go of everything the stop raises to the host: paged jobs, views, the
    // locked-objects warning (once), the handles' objects, kept documents, the webs the host
    // holds open and pictures; then the teardowns queued meanwhile run.
    auto sweep = [&step, host] {
      step([host] { host->PrintJobs().EndAll(); });
      step([host] { host->Windows().DestroyAll(); });
      step([host] { host->ReleaseForStop(); });
      step([host] { host->Frames().RunWaiting(*host); });
    };
    // Host calls from here on cannot unwind the stop.
    host->BeginTeardown();
    // First while the context is whole and the stop is the outermost frame: a host may call
    // exports from those events, and so make again what the sweep had let go of.
    sweep();
    // Then exports are refused, and the same sweep lets go of whatever the host made meanwhile:
    // nothing of it is left for the context's deletion, whose order knows nothing of it.
    host->RefuseExports();
    sweep();
    assert(!host->HoldsWhatAStopLetsGo() && "the stop's second sweep left something");
    delete host;
  }
  SetCurrentContext(nullptr);
  Events().Clear();
  FreeIssuedPropTexts();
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

void VmStopEngine() {
  // The frames beneath a host call stand on the context: a stop from inside one is refused.
  if (InsideHostCall()) {
    ShowEngineMessage(kMsgInternalError, kIePlaceStopInsideHostCall);
    return;
  }
  StopCurrentEngine();
}

void VmSetCallback(VmWord object, VmWord event, VmEventProc proc, VmWord userData) {
  Events().Register(object, event, proc, userData);
}

// The guard runs these only with an engine started, so a host context is current.

VmWord VmSetOwnerWindow(VmWord window) {
  GetCurrentHost()->SetOwnerWindow(window);
  return window;
}

VmWord VmSetDocCacheSize(VmWord count) {
  GetCurrentHost()->SetDocCacheCapacity(static_cast<int32_t>(count));
  return count;
}

VmWord VmGetApiLevel() { return VM_API_LEVEL; }

VmWord VmNoOperation(VmWord) { return 0; }

VmWord VmPassThrough(VmWord value) { return value; }

char* VmGetCatalogFile(char* buffer, VmWord size) {
  EntityResolver* catalog = GetCurrentHost()->GetCatalog();
  std::string path;
  if (!catalog || !catalog->GetPath(path)) return nullptr;
  return CopyToHostBuffer(path, buffer, size);
}

char* VmGetEntityRcFile(char* buffer, VmWord size) {
  EntityRc* entityRc = GetCurrentHost()->GetEntityRc();
  std::string path;
  if (!entityRc || !entityRc->GetPath(path)) return nullptr;
  return CopyToHostBuffer(path, buffer, size);
}

char* VmGetSetupFile(char* buffer, VmWord size) {
  SetupFile* setup = GetCurrentHost()->GetSetupFile();
  const char* path = setup ? setup->GetPath() : nullptr;
  if (!path) return nullptr;
  return CopyToHostBuffer(path, buffer, size);
}

char* VmGetTempHome(char* buffer, VmWord size) {
  const char* home = GetCurrentHost()->GetTempHome();
  return CopyToHostBuffer(home ? home : "", buffer, size);
}

void VmFlushTempFiles(const char* systemId) {
  if (systemId)
    LibraryTempFiles().Remove(systemId);
  else
    LibraryTempFiles().RemoveAll();
}

void VmFlushBlockCache(VmWord, VmWord, VmWord) { GetCurrentHost()->GetBlockCache().Flush(); }

VmWord VmDefineColor(const char* name, VmWord red, VmWord green, VmWord blue) {
  ColorTable* colors = GetCurrentHost()->GetColorTable();
  if (!colors || !name) return 0;
  Rgb rgb{static_cast<uint8_t>(red & 0xFF), static_cast<uint8_t>(green & 0xFF),
          static_cast<uint8_t>(blue & 0xFF)};
  return reinterpret_cast<VmWord>(colors->Define(name, rgb));
}

void VmSetPalette(VmHWnd window, VmHPalette palette, VmWord background) {
  SetPaletteSource(*GetCurrentHost(), window, static_cast<gdi::HPALETTE>(palette), background != 0);
}

VmWord VmRealizePalette(VmHWnd window, VmWord background) {
  HostContext* host = GetCurrentHost();
  HostWnd* record = host->Windows().Find(window);
  if (!record) return -1;
  host->Views().RepaintWithPalette(record, background != 0);
  return 0;
}

void VmSetDefaultFont(const char* face, VmWord points) {
  LibraryGlobals& globals = Library();
  if (face) globals.headerFace.assign(face, strnlen(face, LibraryGlobals::kHeaderFaceLimit));
  if (static_cast<int32_t>(points) != 0) globals.headerSize = static_cast<int32_t>(points) * 100;
}

}  // namespace vm::exports
