// The main of every test executable: runs the library's start-up once, as loading the engine
// library does, before any test runs, and its unload after the last.
#include <gtest/gtest.h>

#include <cstdlib>

#include "context/LibraryGlobals.h"

namespace {

class LibraryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { vm::LibraryInit(); }
  void TearDown() override { vm::LibraryFini(); }
};

}  // namespace

int main(int argc, char** argv) {
  // Prints follow the system's paper: tests hold it to A4 whatever the machine says (a test that
  // asks for another sets its own, and the tools they run inherit it).
  ::setenv("PAPERSIZE", "a4", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);
  return RUN_ALL_TESTS();
}
