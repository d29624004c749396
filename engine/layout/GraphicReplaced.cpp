// Moving layout boxes to a reloaded graphic.
#include "layout/GraphicReplaced.h"

#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "style/StyleHost.h"

namespace vm {

// Switches boxes from a reloaded graphic to its replacement. The sender passes one old/new pair to
// each box in turn; a holder matches by address, swaps its use and answers 1, and the sender adds
// up the answers.
int MoveGraphicUse(Graphic*& held, int kind, intptr_t argument) {
  if (kind != kNotifyGraphicReplaced || !argument) return 0;
  const auto* replacement = reinterpret_cast<const GraphicReplacement*>(argument);
  if (!held || held != replacement->oldGraphic) return 0;
  StyleHost& host = CurrentStyleHost();
  // Taken before the release, so a replacement equal to the old graphic cannot lose its last use
  // in between.
  if (replacement->newGraphic) host.AddGraphicUse(replacement->newGraphic);
  host.ReleaseGraphic(held);
  held = replacement->newGraphic;
  return 1;
}

int NotifyGraphicReplaced(DisplayNode& display, Graphic* oldGraphic, Graphic* newGraphic) {
  if (!oldGraphic) return 0;
  GraphicReplacement replacement{oldGraphic, newGraphic};
  int held = 0;
  // The pair lives on this stack frame, so a box must not keep its address after Notify.
  for (LayoutBox* box = display.FirstBox(); box; box = box->Next())
    held += box->Notify(0, 0, kNotifyGraphicReplaced, reinterpret_cast<intptr_t>(&replacement));
  return held;
}

}  // namespace vm
