// Dialogs as data: a caption, a size and the controls by id, as a resource script gives them.
#pragma once

#include <string>
#include <vector>

namespace vm::dlg {

// The ids every dialog shares, and the notification codes a handler is chosen by.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kNotifyClicked = 0;    // a push button was pressed
inline constexpr int kNotifySelChange = 1;  // the user chose another list row

enum class ControlKind { StaticText, ListBox, PushButton };

struct ControlTemplate {
  ControlKind kind = ControlKind::StaticText;
  int id = -1;  // -1 for static texts nobody addresses
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;
  bool sorted = false;    // list boxes: rows are inserted in order
  bool disabled = false;  // initially
  bool isDefault = false;  // push buttons: Enter presses it
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  int width = 0, height = 0;
  std::vector<ControlTemplate> controls;
};

}  // namespace vm::dlg
