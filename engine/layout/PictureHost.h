// What pictures, launch icons, graphic icons and widgets in a document ask of the engine context:
// their graphics from the engine's cache, an entity's local file, running a program, and showing
// a graphic or a display. The context answers it as Host(HostKind::kPicture); with none, nothing
// loads, launches or shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "core/ModuleHost.h"

namespace vm {

class DisplayNode;
class ElemNode;
class ExtId;
class FormatKey;
class Graphic;
class SgmlDoc;
struct GraphicRegion;

class PictureHost : public ModuleHost {
 public:
  // The entity's graphic for the document, read when the cache has none, with one use for the
  // caller; none when it cannot be read.
  virtual Graphic* AcquireEntityGraphic(SgmlDoc* document, ExtId* entity) = 0;
  // The graphic the format makes of the element (a widget), made when missing, with one use for
  // the caller; none when the format makes none.
  virtual Graphic* AcquireWidgetGraphic(SgmlDoc* document, ElemNode* element,
                                        const FormatKey* format) = 0;
  // The local file holding the entity's data (a temporary copy of a text in memory or from the
  // host), or none.
  virtual std::optional<std::string> EntityFile(ExtId* entity) = 0;
  // Runs the program; an empty vector runs nothing and reports the launch failure.
  virtual void LaunchCommand(const std::vector<std::string>& argv) = 0;
  // Shows the entity's graphic (a region of it when given); non-zero when shown.
  virtual int ShowGraphicRegion(SgmlDoc* document, ExtId* entity, const GraphicRegion* region) = 0;
  // Shows the display at the position in a view of the engine's, from the origin.
  virtual void ShowFormatted(SgmlDoc* originDoc, ElemNode* originElem, DisplayNode* display,
                             int32_t position, int force) = 0;

  // The forms a view on a host window uses, asking the host on the window's behalf. The base
  // has no host: nothing is handled, and graphics and displays show the engine's way.
  // The host's handling of a click on the entity's icon (VM_EV_GRAPHIC_ACTIVATED); non-zero:
  // handled.
  virtual VmWord RaiseGraphicActivated(VmWord window, ExtId* entity) {
    (void)window, (void)entity;
    return 0;
  }
  virtual int ShowGraphicInWindow(VmWord window, SgmlDoc* document, ExtId* entity,
                                  const GraphicRegion* region) {
    (void)window;
    return ShowGraphicRegion(document, entity, region);
  }
  virtual void OpenDisplayInWindow(VmWord window, SgmlDoc* originDoc, ElemNode* originElem,
                                   DisplayNode* display, int32_t position, int force) {
    (void)window;
    ShowFormatted(originDoc, originElem, display, position, force);
  }
};

// The engine context's, or none when no context is current.
PictureHost* CurrentPictureHost();

}  // namespace vm
