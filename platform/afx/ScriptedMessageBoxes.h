// Message boxes answered from a script, for tests that drive an application: each box takes the
// next queued answer and is recorded; a box with no answer left is answered Cancel and counted
// as unexpected, so the test fails on it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "sys/MessageBox.h"

namespace vm::afx {

class ScriptedMessageBoxes : public sys::MessageBoxBackEnd {
 public:
  // Installs itself for its lifetime.
  ScriptedMessageBoxes() { previous_ = sys::SetMessageBoxBackEnd(this); }
  ~ScriptedMessageBoxes() override { sys::SetMessageBoxBackEnd(previous_); }

  void Answer(int answer) { answers_.push_back(answer); }
  int Show(sys::WindowHandle owner, const std::string& text, const std::string& caption,
           unsigned style) override {
    boxes_.push_back({owner, text, caption, style});
    if (answers_.empty()) {
      ++unexpected_;
      unexpectedTexts_.push_back(text);
      return sys::kIdCancel;
    }
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void Beep(unsigned) override {}

  const std::vector<sys::MessageBoxRecord>& Boxes() const { return boxes_; }
  int Unexpected() const { return unexpected_; }
  const std::vector<std::string>& UnexpectedTexts() const { return unexpectedTexts_; }
  std::size_t AnswersLeft() const { return answers_.size(); }

 private:
  sys::MessageBoxBackEnd* previous_ = nullptr;
  std::deque<int> answers_;
  std::vector<sys::MessageBoxRecord> boxes_;
  int unexpected_ = 0;
  std::vector<std::string> unexpectedTexts_;
};

}  // namespace vm::afx
