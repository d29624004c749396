// The frame count's closing state: what was marked closing stops closing when the outermost
// frame returns, whether or not a teardown waited for it.
#include <gtest/gtest.h>

#include "core/CoreContext.h"
#include "core/Reentry.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// A call at the top level whose teardown ran at once (an anchor deleted, a web's last close)
// marked its object closing for its own events; once it returns nothing stays closing, and a
// later marking inside another call ends with that call too.
TEST(ReentryFrames, WhatWasMarkedClosingEndsWithTheOutermostFrame) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  CoreContext& context = *CurrentContext();
  Reentry frames;
  frames.EnterFrame();
  frames.MarkClosing({41});
  bool ran = false;
  frames.TearDown({41}, [&] { ran = true; });
  EXPECT_TRUE(ran) << "the outermost frame waits for nothing";
  EXPECT_TRUE(frames.IsClosing(41));
  frames.LeaveFrame(context);
  EXPECT_FALSE(frames.IsClosing(41)) << "a key outlived the call that marked it";

  frames.EnterFrame();
  frames.EnterFrame();
  ran = false;
  frames.TearDown({42}, [&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(frames.IsClosing(42));
  frames.LeaveFrame(context);
  EXPECT_FALSE(ran);
  frames.LeaveFrame(context);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(frames.IsClosing(42));
}

}  // namespace
}  // namespace vm
