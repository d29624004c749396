// vmtool dialog input|list [--script FILE] [--gtk] [--png OUT] ARGS: runs one of the engine's
// dialogs through its controller and prints its result, and the text typed or the entry chosen.
//   input CAPTION LABEL [TEXT]    the input dialog, TEXT its first text
//   list CAPTION ENTRY...         the application's list dialog on the entries
// The script holds the user's part as "dialog" lines of a step script; --png saves the dialog as
// it looked before the action that ended it. Headless unless --gtk, which runs it on the GTK
// screen through the wnd-demo program (the one that links the screen).
#pragma once

namespace vmtool {

// Answers 0, 1 when a scripted action failed or the picture could not be saved, 2 for bad
// arguments. `screen` (none in vmtool itself) brings up the GTK screen for --gtk.
int RunDialogCommand(int argc, char** argv, bool (*screen)(int* argc, char*** argv));

}  // namespace vmtool
