// Items with a text of their own.
#include "layout/StringItem.h"

#include <utility>

#include "layout/CurrentView.h"
#include "layout/OutputDevice.h"

namespace vm {

// Measures the text once when built and draws it on whatever device is current when painted; text_
// must stay declared before width_, whose initializer reads it after the parameter was moved from.
StringItem::StringItem(LayoutBox* box, std::string text)
    : DisplayItem(box),
      text_(std::move(text)),
      width_(MeasureText(CurrentOutputDevice(), Font(), text_.data(), static_cast<int>(text_.size()))) {}

void StringItem::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  device->SelectFont(Font());
  device->SelectColor(Color());
  device->DrawText(x, y, text_.data(), static_cast<int>(text_.size()));
}

}  // namespace vm
