// What pictures, launch icons and graphic icons ask of a document view: the engine's forms.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "layout/GraphicRegion.h"
#include "layout/OutputDevice.h"
#include "layout/PictureHost.h"
#include "view/DocView.h"

namespace vm {

// Passes requests from pictures and icons to the current picture host, and scrolls a graphic's
// region into the window. Without a host the forwarding calls do nothing, and ShowGraphic answers
// 0. BringRegionIntoWindow needs no host: it finds the item's place through lines_ and moves that
// same layout.
uint16_t DocView::PictureOptions() {
  return flags_ & (kViewPictureRegions | kViewOutlinesHotspots | kViewFitsPictures);
}

void DocView::LaunchProgram(const std::vector<std::string>& argv, ExtId*) {
  if (PictureHost* host = CurrentPictureHost()) host->LaunchCommand(argv);
}

int DocView::ShowGraphic(ExtId* entity, const GraphicRegion* region) {
  PictureHost* host = CurrentPictureHost();
  return host ? host->ShowGraphicRegion(Document(), entity, region) : 0;
}

void DocView::OpenDisplay(SgmlDoc* document, ElemNode* element, DisplayNode* display,
                          int32_t position, int force) {
  if (PictureHost* host = CurrentPictureHost())
    host->ShowFormatted(document, element, display, position, force);
}

bool DocView::BringRegionIntoWindow(int32_t position, const GraphicRegion& region) {
  OutputDevice* device = Device();
  if (!display_ || !device) return false;
  ScopedDocView current(this);
  const std::optional<ItemPlace> item = lines_.ItemPlaceAt(position);
  if (!item) return false;
  // The region's box in the window; the grid is 2048 units on each side of the item.
  auto across = [](int origin, int extent, int32_t units) {
    // The product is taken in 64 bits before the division. Origin 100, extent 400 and 1024 units
    // give 300.
    return origin + static_cast<int>(int64_t{extent} * units / 2048);
  };
  const int left = across(item->left, item->width, region.x);
  const int right = across(item->left, item->width, region.x + region.w);
  const int top = across(item->top, item->height, region.y);
  const int bottom = across(item->top, item->height, region.y + region.h);
  const int width = device->Width();
  const int height = device->Height();
  bool moved = false;
  // Never scrolls the region's top out of the window: with height 600, top 500 and bottom 1300 it
  // asks for 500, not 700.
  if (bottom > height) moved = lines_.ScrollDownBy(std::min(bottom - height, std::max(top, 0)));
  const int32_t scroll = XOffset();
  // A region at least as wide as the window is centred: edges -100 and 900 in a width of 600 shift
  // by 100, leaving 200 over on each side. A narrower one moves just far enough to show its hidden
  // edge.
  if (right - left >= width)
    lines_.SetScrollX(scroll + (left + right - width) / 2);
  else if (left < 0)
    lines_.SetScrollX(scroll + left);
  else if (right > width)
    lines_.SetScrollX(scroll + right - width);
  // The offset is read back, so a sideways request that changed nothing causes no repaint.
  moved = moved || XOffset() != scroll;
  if (moved) InvalidateWindow();
  return moved;
}

}  // namespace vm
