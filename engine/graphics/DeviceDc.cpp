// The DC of an output device.
#include "graphics/DeviceDc.h"

#include "view/ViewWnd.h"

namespace vm {

gdi::HDC DeviceDc(OutputDevice& device) {
  if (auto* window = dynamic_cast<ViewWnd*>(&device)) return window->Dc();
  if (auto* source = dynamic_cast<DcSource*>(&device)) return source->Dc();
  return 0;
}

}  // namespace vm
