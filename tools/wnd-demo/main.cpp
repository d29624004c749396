// wnd-demo: the engine's view window on a screen or headless (see WndDemoCommand.h), and the
// engine's dialogs on the GTK screen for `vmtool dialog --gtk` (see DialogCommand.h).
#include <cstring>

#include "DialogCommand.h"
#include "ToolOptions.h"
#include "ToolSupport.h"
#include "WndDemoCommand.h"
#include "dlg/gtk/GtkDialogBackEnd.h"
#include "wnd/gtk/GtkScreen.h"

namespace {

bool StartScreen(int* argc, char*** argv) {
  if (!vm::wnd::gtk::Init(argc, argv)) return false;
  vm::dlg::gtk::InstallGtkDialogs();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  vmtool::TellResourceProblems();
  try {
    if (argc > 1 && std::strcmp(argv[1], "dialog") == 0)
      return vmtool::RunDialogCommand(argc - 2, argv + 2, StartScreen);
    return vmtool::RunWndDemoCommand(argc - 1, argv + 1);
  } catch (const vmtool::RefusedOptionFile&) {
    return 2;
  }
}
