// The engine's one way of giving up: report the message, then throw to the entry guard.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vm {

// Thrown after a fatal engine message was reported. Only the entry guard catches it; it then
// answers the export's failure value and marks the engine damaged.
class EngineFatalError : public std::runtime_error {
 public:
  EngineFatalError(int number, intptr_t argument);
  // For messages whose argument is a text ("%s"): the exception keeps its own copy, so the
  // argument stays readable after the text's owner is gone.
  EngineFatalError(int number, const char* text);

  int Number() const { return number_; }
  // The argument word: the place number for message 0, the text's address for message 3.
  intptr_t Argument() const {
    return hasText_ ? reinterpret_cast<intptr_t>(text_.c_str()) : argument_;
  }

 private:
  int number_;
  intptr_t argument_ = 0;
  bool hasText_ = false;
  std::string text_;
};

// Reports message `number` with its argument word through the current context (so the host sees
// its event), then throws EngineFatalError. Never returns.
[[noreturn]] void EngineFatal(int number, intptr_t argument = 0);
// The same for a message whose argument is a text.
[[noreturn]] void EngineFatalWithText(int number, const char* text);

}  // namespace vm
