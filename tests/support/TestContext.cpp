// The recording stand-in context.
#include "support/TestContext.h"

#include <algorithm>
#include <iterator>

namespace vm::test {
namespace {

// Messages whose first argument is a text.
bool TakesText(int number) {
  static constexpr int kTextMessages[] = {2,  3,  10, 11, 13, 20, 21, 23,
                                          29, 32, 33, 34, 36, 37, 38, 39};
  return std::find(std::begin(kTextMessages), std::end(kTextMessages), number) !=
         std::end(kTextMessages);
}

}  // namespace

TestContext::TestContext(std::string tempHome, std::string engineHome)
    : tempHome_(std::move(tempHome)),
      engineHome_(std::move(engineHome)),
      previous_(CurrentContext()) {
  SetCurrentContext(this);
}

TestContext::~TestContext() { SetCurrentContext(previous_); }

int TestContext::ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                             intptr_t arg4) {
  RecordedMessage message{number, {arg1, arg2, arg3, arg4}, {}};
  if (TakesText(number) && arg1 != 0) message.text = reinterpret_cast<const char*>(arg1);
  messages_.push_back(std::move(message));
  return 0;
}

std::vector<int> TestContext::MessageNumbers() const {
  std::vector<int> numbers;
  for (const RecordedMessage& message : messages_) numbers.push_back(message.number);
  return numbers;
}

}  // namespace vm::test
