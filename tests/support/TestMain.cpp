// The main of every test executable: builds the engine-wide tables once, as library start-up
// does, before any test runs, and frees them after the last.
#include <gtest/gtest.h>

#include "core/DigitTable.h"
#include "core/EngineGlobals.h"

namespace {

class EngineGlobalsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    vm::EngineGlobalsInit();
    vm::DigitTableFill();  // last, as library start-up does
  }
  void TearDown() override { vm::EngineGlobalsFree(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new EngineGlobalsEnvironment);
  return RUN_ALL_TESTS();
}
