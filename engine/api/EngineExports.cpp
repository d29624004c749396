// The engine family of exports: start, stop, settings and version identity.
#include "api/EngineExports.h"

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
#include "core/EngineMessages.h"
#include "core/Reentry.h"
#include "core/TempFileTable.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/SetupFile.h"
#include "api/PrintJobs.h"
#include "view/ViewFactory.h"
#include "view/WindowMap.h"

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
    // Paged print jobs the host left open hold documents and style sheets of this context.
    EntryGuard(host->Damage(), 0, [] {
      EndOpenPrintJobs();
      return 0;
    }, true);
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
