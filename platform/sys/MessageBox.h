// Message boxes and beeps.
//
// A back end shows the box; the headless back end (the default, used by tests) records each box
// and answers OK at once. Texts are engine bytes; only a screen back end converts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm::sys {

using WindowHandle = intptr_t;

// Box styles: one button set ORed with at most one icon.
enum MessageBoxStyle : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};

// Answers: which button closed the box.
enum MessageBoxAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

class MessageBoxBackEnd {
 public:
  virtual ~MessageBoxBackEnd() = default;
  virtual int Show(WindowHandle owner, const std::string& text, const std::string& caption,
                   unsigned style) = 0;
  virtual void Beep(unsigned type) = 0;
};

struct MessageBoxRecord {
  WindowHandle owner;
  std::string text;
  std::string caption;
  unsigned style;
};

// The headless back end: every box is recorded and answered with OK; beeps are counted.
class HeadlessMessageBoxes : public MessageBoxBackEnd {
 public:
  int Show(WindowHandle owner, const std::string& text, const std::string& caption,
           unsigned style) override;
  void Beep(unsigned type) override;

  const std::vector<MessageBoxRecord>& Boxes() const { return boxes_; }
  int BeepCount() const { return beeps_; }
  void Clear();

 private:
  std::vector<MessageBoxRecord> boxes_;
  int beeps_ = 0;
};

// The process-wide headless back end.
HeadlessMessageBoxes& HeadlessBoxes();

// Installs a back end (none: the headless one) and answers the previous one.
MessageBoxBackEnd* SetMessageBoxBackEnd(MessageBoxBackEnd* backEnd);

// Shows a modal box and answers the button that closed it.
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned style);
void MessageBeep(unsigned type);

}  // namespace vm::sys
