// Dialogs as data: the template records (platform/sys, where modules keep them by name) and the
// ids and notification codes every dialog shares.
#pragma once

#include "sys/DialogTemplate.h"

namespace vm::dlg {

using sys::ControlKind;
using sys::ControlTemplate;
using sys::DialogTemplate;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kNotifyClicked = 0;      // a push button or check box was pressed
inline constexpr int kNotifySelChange = 1;    // the user chose another list row
inline constexpr int kNotifyDoubleClick = 2;  // the user double-clicked a list row
inline constexpr int kNotifyEditChange = 0x300;  // the user changed an edit's text

}  // namespace vm::dlg
