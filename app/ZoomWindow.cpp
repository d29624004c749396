/*
 * Reports no zoom window, opens none and closes nothing.
 */
#include "ZoomWindow.h"

namespace trevik {

VmHWnd GetZoomWindow() { return 0; }
bool OpenZoomWindow(const CEngineHandle&) { return false; }
void CloseZoomWindow() {}

}  // namespace trevik
