// The fatal-error road: report, throw, catch at the entry guard, mark the engine damaged.
#include "core/EntryGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "core/EngineFatal.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Covers how a fatal error leaves the engine: it is reported to the current context, or to
// standard error when there is none, then thrown with its number and argument. The entry guard
// turns that exception, like others that reach it, into the caller's failure value and marks the
// damage state. Later guarded calls then skip their body unless they are explicitly allowed.
TEST(EngineFatal, ReportsThroughTheContextThenThrows) {
  test::TestContext context;
  try {
    EngineFatal(0, 3);
    FAIL() << "EngineFatal returned";
  } catch (const EngineFatalError& error) {
    EXPECT_EQ(error.Number(), 0);
    EXPECT_EQ(error.Argument(), 3);
  }
  std::string name = "/t/2f-0001.tmp";
  try {
    EngineFatalWithText(3, name.c_str());
  } catch (const EngineFatalError& error) {
    name.assign("overwritten");  // the exception keeps its own copy
    EXPECT_EQ(error.Number(), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(error.Argument()), "/t/2f-0001.tmp");
  }
  ASSERT_EQ(context.MessageNumbers(), (std::vector<int>{0, 3}));
  EXPECT_EQ(context.Messages()[0].args[0], 3);
  EXPECT_EQ(context.Messages()[1].text, "/t/2f-0001.tmp");
}

TEST(EngineFatal, WithoutContextTheMessageGoesToStandardError) {
  // A context left over from another test would take the messages, and the captured text would
  // stay empty.
  ASSERT_EQ(CurrentContext(), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_THROW(EngineFatalWithText(3, "/x/y.tmp"), EngineFatalError);
  EXPECT_THROW(EngineFatal(5), EngineFatalError);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Fatal: Can't open file '/x/y.tmp'\nFatal: All cache files are locked\n");
}

TEST(EntryGuard, EveryExceptionAnswersFailureAndDamagesTheEngine) {
  test::TestContext context;
  struct Case {
    const char* what;
    void (*raise)();
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in the row.
  const Case cases[] = {
      {"fatal", [] { EngineFatal(6); }},
      {"bad_alloc", [] { throw std::bad_alloc(); }},
      {"other", [] { throw 42; }},
  };
  for (const Case& c : cases) {
    // A new state for each row: with a damaged one the guard would answer -1 without running the
    // body, and the row would prove nothing.
    DamageState damage;
    EXPECT_EQ(EntryGuard(damage, -1, [&] { c.raise(); return 7; }), -1) << c.what;
    EXPECT_TRUE(damage.IsDamaged()) << c.what;
  }
}

TEST(EntryGuard, DamagedEngineRunsOnlyAllowedCalls) {
  DamageState damage;
  int runs = 0;
  auto body = [&] { ++runs; return 1; };
  EXPECT_EQ(EntryGuard(damage, 0, body), 1);
  EXPECT_FALSE(damage.IsDamaged());
  damage.MarkDamaged();
  EXPECT_EQ(EntryGuard(damage, 0, body), 0);
  EXPECT_EQ(runs, 1);
  // The last argument lets this call run in spite of the damage, so runs reaches 2.
  EXPECT_EQ(EntryGuard(damage, 0, body, true), 1);
  EXPECT_EQ(runs, 2);
  // There is no answer to check here, so the unchanged count shows that the body was skipped.
  EntryGuardVoid(damage, [&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace vm
