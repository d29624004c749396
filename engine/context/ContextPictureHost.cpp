// The context's picture host.
#include "context/ContextPictureHost.h"

#include <sys/stat.h>

#include "context/EngineContext.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "graphics/GraphicFactory.h"
#include "sgml/resources/ExtId.h"

namespace vm {

// Serves pictures, launch icons and widgets with graphics, entity files and ways to show things.
// The window-bound calls and EntityFile first ask Host() whether this context is the current host
// context; if so the host does the work, otherwise the engine's own path is taken. The remaining
// calls go to the context or its graphics factory directly.
Graphic* ContextPictureHost::AcquireEntityGraphic(SgmlDoc* document, ExtId* entity) {
  return context_.Graphics().AcquireInDoc(document, entity, true);
}

Graphic* ContextPictureHost::AcquireWidgetGraphic(SgmlDoc* document, ElemNode* element,
                                                  const FormatKey* format) {
  return context_.Graphics().Acquire(document, element, format);
}

HostContext* ContextPictureHost::Host() const {
  HostContext* host = GetCurrentHost();
  // The current host may belong to another context, so it counts only when it is the same object
  // as context_; otherwise callers act as if there were no host.
  return host && static_cast<EngineContext*>(host) == &context_ ? host : nullptr;
}

std::optional<std::string> ContextPictureHost::EntityFile(ExtId* entity) {
  if (!entity) return std::nullopt;
  if (HostContext* host = Host()) {
    std::string file;
    // A host's failure is final: the entity's own path below is not tried after it.
    if (host->ResolveEntityFile(entity, file)) return file;
    return std::nullopt;
  }
  std::optional<std::string> path = entity->GetPath();
  struct stat info {};
  // The path is tested before it is dereferenced. stat follows symbolic links, so a link to a
  // regular file passes, while a folder or a missing file gives none.
  if (!path || stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return path;
}

void ContextPictureHost::LaunchCommand(const std::vector<std::string>& argv) {
  context_.LaunchCommand(argv);
}

int ContextPictureHost::ShowGraphicRegion(SgmlDoc* document, ExtId* entity,
                                          const GraphicRegion* region) {
  return context_.ShowGraphicRegion(document, entity, region);
}

void ContextPictureHost::ShowFormatted(SgmlDoc* originDoc, ElemNode* originElem,
                                       DisplayNode* display, int32_t position, int force) {
  context_.ShowFormatted(originDoc, originElem, display, position, force);
}

VmWord ContextPictureHost::RaiseGraphicActivated(VmWord window, ExtId* entity) {
  HostContext* host = Host();
  // Leaves before the entity is registered, so no handle is made for an event that cannot be
  // raised.
  if (!host || !window) return 0;
  HandleRegistry& handles = host->Handles();
  // The scope holds the handle until RaiseEvent has returned, so the entity can be looked up
  // during the event and the handle goes on every way out. Without an entity the event carries 0.
  ScopedHandle hent(handles, entity ? handles.RegisterEnt(entity) : 0);
  return host->RaiseEvent(window, VM_EV_GRAPHIC_ACTIVATED, hent.Handle(), 0);
}

int ContextPictureHost::ShowGraphicInWindow(VmWord window, SgmlDoc* document, ExtId* entity,
                                            const GraphicRegion* region) {
  HostContext* host = Host();
  // Without a host the window is dropped and the context chooses where the graphic appears.
  if (!host) return ShowGraphicRegion(document, entity, region);
  return host->ShowGraphic(window, document, entity, region);
}

void ContextPictureHost::OpenDisplayInWindow(VmWord window, SgmlDoc* originDoc,
                                             ElemNode* originElem, DisplayNode* display,
                                             int32_t position, int force) {
  HostContext* host = Host();
  if (!host) {
    ShowFormatted(originDoc, originElem, display, position, force);
    return;
  }
  // With a host, a null display opens nothing.
  if (display) host->OpenFormatterView(window, originDoc, originElem, display, position, force, 1);
}

}  // namespace vm
