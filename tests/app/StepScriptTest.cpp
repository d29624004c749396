// The viewer run headless from a step script: the run's answer says whether every step held.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TrevikFixture.h"
#include "sys/Timer.h"

namespace trevik::test {
namespace {

class StepScriptRun : public TrevikFixture {
 protected:
  StepScriptRun() { scratch_.WriteFile("written.txt", "some text"); }
  vm::test::EnvOverride inputFile_{"INPUT_FILE", scratch_ / "written.txt"};
};

TEST_F(StepScriptRun, AnswersWhetherEveryStepHeld) {
  struct Case {
    const char* script;
    int exitCode;
    std::vector<std::string> failures;  // what the run reports, in order
  } cases[] = {
      {"headless-quit.script", 0, {}},
      {"headless-wrong-caption.script", 1, {}},
      {"missing.script", 1, {}},
      {"headless-dialog-unplayed.script", 1, {}},
      {"headless-dialog-malformed.script", 1, {}},
      {"headless-input.script", 0, {}},
      {"headless-click-no-pane.script", 1,
       {"script: line 3 (click): expects a pane of the frame and a point in it"}},
      {"headless-wrong-input.script", 1,
       {"script: line 3 (expect-button): the button is shown",
        "script: line 4 (expect-file): no file with contents there",
        "script: line 5 (key): expects one key: F1..F12, a key name, a letter or a code, after "
        "ctrl+/shift+/alt+"}},
      {"headless-print-unanswered.script", 1, {"script: 5 dialog action(s) never played"}},
  };
  for (const Case& c : cases) {
    vm::afx::HeadlessBackEnd backEnd;  // each run its own screen: a quit screen stays quit
    TrevikOptions options = options_;
    options.backEnd = &backEnd;
    options.script = std::string(VM_FIXTURES_DIR) + "/app/" + c.script;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunTrevik(options), c.exitCode) << c.script;
    std::istringstream reported(::testing::internal::GetCapturedStderr());
    std::vector<std::string> failures;
    for (std::string line; std::getline(reported, line);)
      if (line.rfind("script: ", 0) == 0) failures.push_back(line);
    if (!c.failures.empty()) {
      EXPECT_EQ(failures, c.failures) << c.script;
    }
    EXPECT_FALSE(EngineBound()) << c.script;
  }
  EXPECT_EQ(boxes_.Boxes().size(), 0u) << "the script answered every box itself";
}

// Clicks go to the pane's window as press and release (a double click's second press as the
// double-click message), a hover as a move; a key no accelerator holds goes to the active pane;
// a wait moves the headless clock on at once.
TEST_F(StepScriptRun, ClicksHoversAndKeysReachThePanes) {
  TrevikOptions options = options_;
  options.script = std::string(VM_FIXTURES_DIR) + "/app/headless-input.script";
  const uint64_t before = vm::sys::ClockNow();
  ASSERT_EQ(RunTrevik(options), 0);
  EXPECT_GE(vm::sys::ClockNow() - before, 150u);
  std::vector<std::pair<std::string, std::string>> input;  // window, the rest
  for (const std::string& line : Log()) {
    std::istringstream words(line);
    std::string verb, window, message, rest;
    words >> verb >> window >> message;
    std::getline(words, rest);
    if (verb == "VmHookWindowMessage" &&
        (message == "200" || message == "201" || message == "202" || message == "203" ||
         message == "100" || message == "101"))
      input.emplace_back(window, message + rest);
  }
  std::vector<std::string> messages;
  for (const auto& [window, rest] : input) messages.push_back(rest);
  EXPECT_EQ(messages, (std::vector<std::string>{"201 1 14000a", "202 0 14000a", "201 1 28001e",
                                                "202 0 28001e", "203 1 28001e", "202 0 28001e",
                                                "200 0 3c0032", "100 74 1", "101 74 1"}));
  ASSERT_EQ(input.size(), 9u);
  EXPECT_NE(input[0].first, input[2].first) << "the navigator and the graphics pane";
  EXPECT_EQ(input[6].first, input[0].first) << "the hover reaches the navigator";
  EXPECT_EQ(input[7].first, input[0].first) << "the key goes to the active pane, at first the navigator";
}

}  // namespace
}  // namespace trevik::test
