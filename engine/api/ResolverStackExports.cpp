// The catalog and ENTITYRC stacks of the host: thin bodies over the context's operations. The
// second word of a push is never read.
#include "VmExportBodies.h"
#include "context/HostContext.h"

namespace vm::exports {

void VmReloadCatalogs() { GetCurrentHost()->ReloadCatalogs(); }

void VmPushCatalog(const char* catalogFile, VmWord) {
  if (catalogFile) GetCurrentHost()->PushCatalog(catalogFile);
}

void VmPopCatalog() { GetCurrentHost()->PopCatalog(); }

void VmReloadEntityRc() { GetCurrentHost()->ReloadEntityRc(); }

void VmPushEntityRc(const char* entityRcFile, VmWord) {
  if (entityRcFile) GetCurrentHost()->PushEntityRc(entityRcFile);
}

void VmPopEntityRc() { GetCurrentHost()->PopEntityRc(); }

}  // namespace vm::exports
