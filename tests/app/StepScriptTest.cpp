// The viewer run headless from a step script: the run's answer says whether every step held.
#include <gtest/gtest.h>

#include <string>

#include "TrevikFixture.h"

namespace trevik::test {
namespace {

class StepScriptRun : public TrevikFixture {};

TEST_F(StepScriptRun, AnswersWhetherEveryStepHeld) {
  struct Case {
    const char* script;
    int exitCode;
  } cases[] = {
      {"headless-quit.script", 0},
      {"headless-wrong-caption.script", 1},
      {"missing.script", 1},
      {"headless-dialog-unplayed.script", 1},
      {"headless-dialog-malformed.script", 1},
  };
  for (const Case& c : cases) {
    TrevikOptions options = options_;
    options.script = std::string(VM_FIXTURES_DIR) + "/app/" + c.script;
    EXPECT_EQ(RunTrevik(options), c.exitCode) << c.script;
    EXPECT_FALSE(EngineBound()) << c.script;
  }
  EXPECT_EQ(boxes_.Boxes().size(), 0u) << "the script answered every box itself";
}

}  // namespace
}  // namespace trevik::test
