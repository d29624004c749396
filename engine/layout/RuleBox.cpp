// Rule items and painting.
#include "layout/RuleBox.h"

#include "layout/CurrentView.h"
#include "layout/OutputDevice.h"

namespace vm {

// Emitting a rule's item resets its width to kEmittedWidth, so FitWidth must run between EmitItems
// and Paint, which draws two adjacent lines that wide.
void RuleBox::EmitItems(NodeList& items) {
  ruleWidth_ = kEmittedWidth;
  items.Append(new RuleItem(this));
}

void RuleBox::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  device->SelectColor(Color());
  device->DrawLine(x, y, x + ruleWidth_, y);
  device->DrawLine(x, y + 1, x + ruleWidth_, y + 1);
}

}  // namespace vm
