// What pictures, launch icons and graphic icons ask of a document view: the engine's forms.
#include "layout/PictureHost.h"
#include "view/DocView.h"

namespace vm {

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

}  // namespace vm
