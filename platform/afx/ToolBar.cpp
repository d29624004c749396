/*
 * Copies the resource's buttons into a list addressed by position, which lookups by command and
 * the setters then work on. Positions out of range are ignored or answer 0, and separators keep
 * their places, so a position means the same button to every caller.
 */
#include "afx/ToolBar.h"

namespace vm::afx {

ToolBar::ToolBar(unsigned id, const ToolBarResource& resource, bool top)
    : id_(id), top_(top), buttonWidth_(resource.buttonWidth), buttonHeight_(resource.buttonHeight) {
  for (const ToolBarButton& button : resource.buttons)
    buttons_.push_back({button.command, button.image, button.text, false, true});
}

int ToolBar::CommandToIndex(unsigned command) const {
  // 0 marks separators, so without this test a search for it would find the first separator and
  // HideButton(0) would hide it.
  if (command == 0) return -1;
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].command == command) return static_cast<int>(i);
  return -1;
}

unsigned ToolBar::GetItemId(int position) const {
  return position >= 0 && position < ButtonCount() ? buttons_[static_cast<size_t>(position)].command
                                                   : 0;
}

void ToolBar::SetItemId(int position, unsigned command) {
  if (position >= 0 && position < ButtonCount())
    buttons_[static_cast<size_t>(position)].command = command;
}

bool ToolBar::HideButton(unsigned command, bool hide) {
  int position = CommandToIndex(command);
  if (position < 0) return false;
  buttons_[static_cast<size_t>(position)].hidden = hide;
  return true;
}

void ToolBar::SetEnabled(int position, bool enabled) {
  if (position >= 0 && position < ButtonCount())
    buttons_[static_cast<size_t>(position)].enabled = enabled;
}

}  // namespace vm::afx
