// The zoom window: a figure shown apart in its own window, over the graphics pane. Until it is
// built there is none: no window, nothing opens, closing does nothing.
#pragma once

#include "api/Vellumat.h"

namespace trevik {

class CEngineHandle;

// The zoom window's engine window, 0 when none is open.
VmHWnd GetZoomWindow();
// Shows the figure of the ILLUS element in the zoom window; false when it shows nothing.
bool OpenZoomWindow(const CEngineHandle& figure);
void CloseZoomWindow();

}  // namespace trevik
