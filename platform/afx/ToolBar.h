// A toolbar's model: its buttons by position (command 0 is a separator), each shown or hidden,
// enabled by the update pass; the back end draws it.
#pragma once

#include <string>
#include <vector>

#include "afx/Resources.h"

namespace vm::afx {

class ToolBar {
 public:
  struct Button {
    unsigned command = 0;
    std::string image;
    std::string text;
    bool hidden = false;
    bool enabled = true;
  };

  ToolBar(unsigned id, const ToolBarResource& resource, bool top);

  unsigned Id() const { return id_; }
  bool AtTop() const { return top_; }
  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }
  const std::vector<Button>& Buttons() const { return buttons_; }
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }

  // The position of the first button of that command, or -1.
  int CommandToIndex(unsigned command) const;
  unsigned GetItemId(int position) const;
  // Points the button at position to another command (its picture stays).
  void SetItemId(int position, unsigned command);
  // Hides or shows the button of that command; false when there is none.
  bool HideButton(unsigned command, bool hide);
  void SetEnabled(int position, bool enabled);

 private:
  unsigned id_;
  bool top_;
  int buttonWidth_;
  int buttonHeight_;
  std::vector<Button> buttons_;
};

}  // namespace vm::afx
