// The SETUP decision for showing a data entity.
#include "layout/EntityShownBySetup.h"

#include "layout/LayoutHost.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/resources/SetupFile.h"

namespace vm {

// Finds the SETUP entry for the entity's notation, the public identifier before the system one,
// and tests it for a launch command; a missing entity, notation, host or entry each ends early
// with the answer 1.
int EntityShownBySetup(Entity* entity) {
  Notation* notation = entity ? entity->GetNotation() : nullptr;
  if (!notation) return 1;
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return 1;
  SetupEntry* entry = nullptr;
  if (const char* publicId = notation->GetPublicId()) entry = host->FindSetupByPublicId(publicId);
  if (!entry) {
    if (const char* systemId = notation->GetSystemId()) entry = host->FindSetupByName(systemId);
  }
  if (!entry) return 1;
  return entry->LaunchCommand() ? 1 : 0;
}

}  // namespace vm
