// What every screen shares of its frame's handling.
#include "afx/BackEnd.h"

#include "afx/FrameWnd.h"

namespace vm::afx {

void BackEnd::ResizeFrame(FrameWnd& frame, int width, int height) { frame.SetClientSize(width, height); }

}  // namespace vm::afx
