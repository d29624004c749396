// Resource data a program hands the framework: menus, accelerator tables, toolbars and strings.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vm::afx {

// One menu entry: a command (id and text), a separator (id 0, no text, no items) or a submenu
// (items). keyText is the accelerator shown beside the text.
struct MenuItem {
  unsigned id = 0;
  std::string text;
  std::string keyText;
  std::vector<MenuItem> items;
  bool rightAligned = false;  // a top-level submenu placed at the menu bar's right end
};

struct Menu {
  std::vector<MenuItem> popups;
};

// Accelerator modifiers.
enum AcceleratorModifier : unsigned { kAccelControl = 1, kAccelShift = 2, kAccelAlt = 4 };

struct Accelerator {
  unsigned virtualKey;
  unsigned modifiers;
  unsigned command;
};

// A toolbar's buttons by position; command 0 marks a separator. image names a bitmap in the
// program's resources, drawn on the button; the button text is the fallback.
struct ToolBarButton {
  unsigned command = 0;
  std::string image;
  std::string text;
};

struct ToolBarResource {
  int buttonWidth = 0;
  int buttonHeight = 0;
  std::vector<ToolBarButton> buttons;
};

struct ResourceTable {
  std::map<unsigned, std::string> strings;
  std::map<unsigned, Menu> menus;
  std::map<unsigned, std::vector<Accelerator>> accelerators;
  std::map<unsigned, ToolBarResource> toolbars;
  std::map<unsigned, std::string> icons;  // a frame's icon: the name of a picture resource
};

}  // namespace vm::afx
