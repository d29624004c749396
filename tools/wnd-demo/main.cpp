// wnd-demo: the engine's view window on a screen or headless; see WndDemoCommand.h.
#include "WndDemoCommand.h"

int main(int argc, char** argv) { return vmtool::RunWndDemoCommand(argc - 1, argv + 1); }
