// Message-box and beep service with its headless back end.
#include "sys/MessageBox.h"

namespace vm::sys {

namespace {

// Answers a reference so that SetMessageBoxBackEnd can assign through it; null stands for the
// headless back end.
MessageBoxBackEnd*& CurrentBackEnd() {
  static MessageBoxBackEnd* backEnd = nullptr;
  return backEnd;
}

MessageBoxBackEnd& BackEnd() {
  MessageBoxBackEnd* backEnd = CurrentBackEnd();
  return backEnd ? *backEnd : HeadlessBoxes();
}

}  // namespace

int HeadlessMessageBoxes::Show(WindowHandle owner, const std::string& text,
                               const std::string& caption, unsigned style) {
  // The style is recorded but does not affect the answer: a kMbYesNo box gets kIdOk too.
  boxes_.push_back({owner, text, caption, style});
  return kIdOk;
}

void HeadlessMessageBoxes::Beep(unsigned) { ++beeps_; }

void HeadlessMessageBoxes::Clear() {
  boxes_.clear();
  beeps_ = 0;
}

HeadlessMessageBoxes& HeadlessBoxes() {
  static HeadlessMessageBoxes headless;
  return headless;
}

MessageBoxBackEnd* SetMessageBoxBackEnd(MessageBoxBackEnd* backEnd) {
  // Read before the pointer changes. Going through BackEnd() makes the answer the headless object,
  // not null, when none was installed. The pointer is only stored, so the caller keeps the back
  // end alive while it is installed.
  MessageBoxBackEnd* previous = &BackEnd();
  CurrentBackEnd() = backEnd;
  return previous;
}

int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned style) {
  return BackEnd().Show(owner, text, caption, style);
}

void MessageBeep(unsigned type) { BackEnd().Beep(type); }

}  // namespace vm::sys
