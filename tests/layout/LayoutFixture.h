// A started engine (real colour table, icon metrics and message sink) with the fake views and
// webs, the fixed-metric fonts, and a recording device at 96 dots per inch made current. Each
// test must leave as many character formats alive as it found.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "layout/CharFormat.h"
#include "layout/CurrentView.h"
#include "layout/RecordingDevice.h"
#include "style/Format.h"
#include "style/SpacingValue.h"
#include "support/FakeWorld.h"
#include "support/FixedFontGuard.h"
#include "support/TestEngine.h"

namespace vm::test {

struct FormatRelease {
  void operator()(CharFormat* format) const { format->Release(); }
};
// Holds the use a format was handed over with.
using HeldFormat = std::unique_ptr<CharFormat, FormatRelease>;

class LayoutFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Start();
    world_.emplace(*engine_.Context());
    liveFormats_ = CharFormat::LiveCount();
    current_.emplace(nullptr, &device_);
  }
  void TearDown() override {
    current_.reset();
    EXPECT_EQ(CharFormat::LiveCount(), liveFormats_);
    EXPECT_EQ(LevelDepth(), 0u);
  }

  // A format of the style alone (no parent).
  static HeldFormat MakeFormat(const Format& style, const CharFormat* parent = nullptr) {
    return HeldFormat(new CharFormat(&style, parent));
  }

  TestEngine engine_;
  std::optional<FakeWorld> world_;
  FixedFontGuard fonts_;
  RecordingDevice device_{96, 96};
  std::optional<ScopedCurrentView> current_;
  int64_t liveFormats_ = 0;
};

}  // namespace vm::test
