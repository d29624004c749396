// Dialogs on the GTK 3 screen: a GtkDialog with labels, single-column tree views for list
// boxes and buttons, following the model; a step script plays through the real widgets.
#pragma once

#include "dlg/DialogBackEnd.h"

namespace vm::dlg::gtk {

// Makes the GTK back end the one dialogs run on (GTK must be initialised).
void InstallGtkDialogs();

}  // namespace vm::dlg::gtk
