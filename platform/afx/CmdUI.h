// The state a command's update handler gives it: enabled, checked, text.
#pragma once

#include <optional>
#include <string>

namespace vm::afx {

class CmdUI {
 public:
  explicit CmdUI(unsigned id) : id_(id) {}

  unsigned Id() const { return id_; }
  void Enable(bool on = true) { enabled_ = on; }
  void SetCheck(int check = 1) { checked_ = check; }
  void SetText(std::string text) { text_ = std::move(text); }

  bool Enabled() const { return enabled_; }
  int Checked() const { return checked_; }
  // The text an update handler set, none when it set none.
  const std::optional<std::string>& Text() const { return text_; }

 private:
  unsigned id_;
  bool enabled_ = true;
  int checked_ = 0;
  std::optional<std::string> text_;
};

}  // namespace vm::afx
