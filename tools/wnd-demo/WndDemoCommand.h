// vmtool wnd-demo [--gtk] [--stay] [--shot FILE] [--image FILE]: a top-level window of the
// engine's host with one child window whose view the engine paints, resized to 640 x 400; the
// backing image saved with --image, and with --gtk the screen compared with it and a screenshot
// saved with --shot. Prints each OnSize and OnPaint the view hears.
#pragma once

namespace vmtool {

// Answers the exit status: 0, 1 when the window was not drawn or the screen differs, 2 for bad
// arguments.
int RunWndDemoCommand(int argc, char** argv);

}  // namespace vmtool
