// The factories of the neighbours not built yet: asking one of them for a new web fails an
// assertion in a debug build, so that an engine which would silently show nothing is loud in
// tests; a release build answers none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "context/HostContext.h"
#include "support/TestEngine.h"
#include "web/WebFactory.h"

namespace vm {
namespace {

TEST(StandInFactories, AskingForANewObjectFailsInADebugBuild) {
  test::TestEngine engine;
  engine.Start();
  HostContext& host = *engine.Context();
  struct Case {
    const char* what;
    std::function<bool()> ask;  // whether something came back
    const char* message;
  } cases[] = {
      {"web", [&] { return host.Webs().AddWebFromDocument(nullptr, nullptr); }, "web"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(c.ask()), std::string(c.message) + " was asked for");
  }
}

}  // namespace
}  // namespace vm
