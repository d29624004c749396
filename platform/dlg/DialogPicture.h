// A running dialog drawn into an image as the screen would show it, with the dialog font: the
// headless back end's picture of a dialog, which tests compare with golden images.
#pragma once

#include <string>

#include "dlg/DialogModel.h"
#include "gdi/Gdi.h"

namespace vm::dlg {

// A new bitmap of the dialog: frame, caption bar and every visible control; the caller deletes it.
gdi::HBITMAP DrawDialog(const DialogModel& model);
bool SaveDialogPicture(const DialogModel& model, const std::string& path);

}  // namespace vm::dlg
