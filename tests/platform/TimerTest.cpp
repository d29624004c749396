// Timers on the manual clock: periods, kills and new timers inside a tick.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sys/Timer.h"

namespace vm::sys {
namespace {

struct TickLog {
  uint64_t start = ClockNow();
  std::string text;
  void Add(const char* name) {
    if (!text.empty()) text += ' ';
    text.append(name).append("@").append(std::to_string(ClockNow() - start));
  }
};

TEST(Timer, FiresOncePerPeriodAndHonoursKillsAndTimersMadeInATick) {
  TickLog log;
  TimerId third = 0;
  TimerId first = SetTimer(0, 50, [&](TimerId) { log.Add("a"); });
  ASSERT_NE(first, 0u);
  AdvanceClock(120);  // due at 50 and 100
  EXPECT_EQ(log.text, "a@50 a@100");

  // b kills itself on its first tick and makes c with a 30 ms period then.
  TimerId second = 0;
  second = SetTimer(0, 40, [&](TimerId id) {
    log.Add("b");
    EXPECT_TRUE(KillTimer(id));
    third = SetTimer(0, 30, [&](TimerId) { log.Add("c"); });
  });
  EXPECT_NE(second, first);
  log.text.clear();
  AdvanceClock(100);  // from 120 to 220
  EXPECT_EQ(log.text, "a@150 b@160 c@190 a@200 c@220");

  EXPECT_FALSE(KillTimer(second));
  EXPECT_TRUE(KillTimer(first));
  EXPECT_TRUE(KillTimer(third));
  log.text.clear();
  AdvanceClock(500);
  EXPECT_EQ(log.text, "");
  EXPECT_EQ(TimerCount(), 0);
}

TEST(Timer, AnInstalledDriverHearsWhenTheNextTimerFallsDue) {
  struct Driver : ClockDriver {
    std::vector<std::optional<uint64_t>> heard;
    void NextDueIn(std::optional<uint64_t> ms) override { heard.push_back(ms); }
  } driver;
  ASSERT_EQ(InstallClockDriver(&driver), nullptr);
  TimerId slow = SetTimer(0, 50, [](TimerId) {});
  TimerId fast = SetTimer(0, 30, [](TimerId) {});
  AdvanceClock(40);  // fast fired at 30 and is due again at 60; slow at 50
  KillTimer(slow);
  KillTimer(fast);
  EXPECT_FALSE(KillTimer(fast));
  InstallClockDriver(nullptr);
  using Due = std::optional<uint64_t>;
  EXPECT_EQ(driver.heard, (std::vector<Due>{std::nullopt, 50, 30, 10, 20, std::nullopt}));
}

}  // namespace
}  // namespace vm::sys
