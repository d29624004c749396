// The status bar's model: panes by indicator id (0 is the message pane), each with its text and
// its width in characters, taken from the indicator's string.
#pragma once

#include <string>
#include <vector>

namespace vm::afx {

class StatusBar {
 public:
  struct Pane {
    unsigned id = 0;
    std::string text;
    int widthChars = 0;  // 0 for the message pane, which stretches
  };

  explicit StatusBar(unsigned id) : id_(id) {}

  unsigned Id() const { return id_; }
  void AddPane(unsigned indicator, std::string text) {
    int width = static_cast<int>(text.size());
    panes_.push_back({indicator, std::move(text), width});
  }
  const std::vector<Pane>& Panes() const { return panes_; }
  // The position of the pane of that indicator, or -1.
  int CommandToIndex(unsigned indicator) const {
    for (size_t i = 0; i < panes_.size(); ++i)
      if (panes_[i].id == indicator) return static_cast<int>(i);
    return -1;
  }
  bool SetPaneText(int index, std::string text) {
    if (index < 0 || index >= static_cast<int>(panes_.size())) return false;
    panes_[static_cast<size_t>(index)].text = std::move(text);
    return true;
  }

 private:
  unsigned id_;
  std::vector<Pane> panes_;
};

}  // namespace vm::afx
