// The graphics host's defaults.
#include "graphics/GraphicHost.h"

#include <sys/stat.h>

#include "core/CoreContext.h"
#include "sgml/resources/ExtId.h"

namespace vm {

// Gives the default file lookup for an entity, which writes path only when stat finds a regular
// file, and the current context's graphics host.
bool EntityOwnFile(ExtId* entity, std::string& path) {
  const std::optional<std::string> name = entity ? entity->GetPath() : std::nullopt;
  struct stat info {};
  if (!name || stat(name->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  path = *name;
  return true;
}

bool GraphicHost::ResolveEntityFile(ExtId* entity, std::string& path) { return EntityOwnFile(entity, path); }

GraphicHost* CurrentGraphicHost() {
  CoreContext* context = CurrentContext();
  // The cast is unchecked: what the context holds under kGraphic must be a GraphicHost.
  return context ? static_cast<GraphicHost*>(context->Host(HostKind::kGraphic)) : nullptr;
}

}  // namespace vm
