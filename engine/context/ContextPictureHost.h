// The engine context as pictures, launch icons and widgets see it: the graphics through the
// context's factory, entity files (through the host when the context is a host context),
// launching and the context's ways of showing graphics and displays.
#pragma once

#include "layout/PictureHost.h"

namespace vm {

class EngineContext;
class HostContext;

class ContextPictureHost final : public PictureHost {
 public:
  explicit ContextPictureHost(EngineContext& context) : context_(context) {}

  Graphic* AcquireEntityGraphic(SgmlDoc* document, ExtId* entity) override;
  Graphic* AcquireWidgetGraphic(SgmlDoc* document, ElemNode* element,
                                const FormatKey* format) override;
  // A host context resolves it its way (memory texts, the host's answers); otherwise the
  // entity's path when it names a regular file.
  std::optional<std::string> EntityFile(ExtId* entity) override;
  void LaunchCommand(const std::vector<std::string>& argv) override;
  int ShowGraphicRegion(SgmlDoc* document, ExtId* entity, const GraphicRegion* region) override;
  void ShowFormatted(SgmlDoc* originDoc, ElemNode* originElem, DisplayNode* display,
                     int32_t position, int force) override;
  // With a host context: the event with the entity as an HENT, unlocked after it; the host's
  // graphic window; a view of the display the host gives (VM_EV_SHOW_PLACE).
  VmWord RaiseGraphicActivated(VmWord window, ExtId* entity) override;
  int ShowGraphicInWindow(VmWord window, SgmlDoc* document, ExtId* entity,
                          const GraphicRegion* region) override;
  void OpenDisplayInWindow(VmWord window, SgmlDoc* originDoc, ElemNode* originElem,
                           DisplayNode* display, int32_t position, int force) override;

 private:
  // The current host context when it is this one's, else none.
  HostContext* Host() const;

  EngineContext& context_;
};

}  // namespace vm
