// The recording stand-in context.
#include "support/TestContext.h"

#include "context/EngineMessageTexts.h"

namespace vm::test {

// Each directive except "%%" uses up one argument word, but only an "s" right after the percent
// sign yields a text. For "%d of %s" with count 2, the first word is passed over and the second is
// copied; with count 1 there are no texts.
std::vector<std::string> MessageTexts(int number, const intptr_t* words, int count) {
  std::vector<std::string> texts;
  const char* format = MessageText(number);
  int word = 0;
  for (const char* p = format; p && *p && word < count; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    if (*p == 's') {
      const char* text = reinterpret_cast<const char*>(words[word]);
      // A null text is kept as an empty string, so later texts keep their places.
      texts.push_back(text ? text : "");
    }
    ++word;
  }
  return texts;
}

RecordedMessage RecordMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                              intptr_t arg4) {
  // args keeps the raw words, while the texts are copies that stay readable after the caller's
  // strings are gone.
  RecordedMessage message{number, {arg1, arg2, arg3, arg4}, {}, {}};
  message.texts = MessageTexts(number, message.args, 4);
  const char* format = MessageText(number);
  // The first argument is a text when the first directive is "%s".
  for (const char* p = format; p && *p; ++p) {
    // Steps over "%%" as a pair, so "100%% of %s" still finds "%s" first; "%d %s" stops at "%d"
    // and leaves text empty.
    if (*p != '%' || p[1] == '%') {
      if (*p == '%') ++p;
      continue;
    }
    if (p[1] == 's' && arg1 != 0) message.text = reinterpret_cast<const char*>(arg1);
    break;
  }
  return message;
}

TestContext::TestContext(std::string tempHome, std::string engineHome)
    : tempHome_(std::move(tempHome)),
      engineHome_(std::move(engineHome)),
      previous_(CurrentContext()) {
  // previous_ was read in the initializer list, before this replaces it. Nested contexts must end
  // in reverse order to restore the right one.
  SetCurrentContext(this);
}

TestContext::~TestContext() { SetCurrentContext(previous_); }

int TestContext::ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                             intptr_t arg4) {
  messages_.push_back(RecordMessage(number, arg1, arg2, arg3, arg4));
  return 0;
}

std::vector<int> TestContext::MessageNumbers() const {
  std::vector<int> numbers;
  for (const RecordedMessage& message : messages_) numbers.push_back(message.number);
  return numbers;
}

}  // namespace vm::test
