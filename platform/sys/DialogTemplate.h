// Dialog templates as data: a caption, a size and the controls by id, as a resource script gives
// them. Modules carry them by name (Module.h); platform/dlg runs them.
#pragma once

#include <string>
#include <vector>

namespace vm::sys {

enum class ControlKind { StaticText, ListBox, PushButton, Edit, CheckBox, GroupBox, ComboBox };
// One past the last kind: a kind at or above it is unknown.
inline constexpr int kControlKindCount = 7;

struct ControlTemplate {
  ControlKind kind = ControlKind::StaticText;
  int id = -1;  // -1 for static texts and frames nobody addresses
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;
  bool sorted = false;    // list boxes: rows are inserted in order
  bool disabled = false;  // initially
  bool isDefault = false;  // push buttons: Enter presses it
  bool readOnly = false;   // edits
  bool multiLine = false;  // edits: several lines, Return starts a new one
  bool vScroll = false;    // list boxes and edits: a vertical scroll bar
  bool hScroll = false;    // list boxes: a horizontal scroll bar when rows are wider
  bool multiSelect = false;  // list boxes: each click selects or clears its row
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  int width = 0, height = 0;
  std::vector<ControlTemplate> controls;
  std::string name = {};       // templates a module carries are found by name
  bool dialogUnits = false;    // places in dialog units of the dialog font, not pixels
};

// Whether a template may run: every control of a known kind, ids in 1..65535 (or -1) and none
// twice, sizes and places within 0..32767. `why` says what is wrong when it is not.
bool DialogTemplateValid(const DialogTemplate& dialog, std::string* why);

}  // namespace vm::sys
