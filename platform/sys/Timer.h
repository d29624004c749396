// Timers without windows, run on a manual clock.
//
// The clock only moves when AdvanceClock is called; each due timer then fires on the caller's
// thread, once per period that elapsed, in time order. A screen installs a clock driver that calls
// AdvanceClock as real time passes; without one the clock is manual. A timer killed during a tick never
// fires again; a timer made during a tick first fires one full period after that tick's time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace vm::sys {

using TimerId = uintptr_t;
using TimerProc = std::function<void(TimerId)>;

// Starts a timer of period ms (the window may be 0) and answers its non-zero identifier.
TimerId SetTimer(intptr_t window, unsigned ms, TimerProc proc);
// Stops the timer; false when no such timer runs.
bool KillTimer(TimerId id);

// Moves the manual clock forward by ms, firing every timer that falls due on the way.
void AdvanceClock(uint64_t ms);
// The manual clock's time in milliseconds since the process started using it.
uint64_t ClockNow();
// How many timers are running.
int TimerCount();

// Moves the clock by itself. The service tells it, after every change, how long until the next
// timer falls due (none: no timer runs); it calls AdvanceClock when that time has passed.
class ClockDriver {
 public:
  virtual ~ClockDriver() = default;
  virtual void NextDueIn(std::optional<uint64_t> ms) = 0;
};

// Installs the driver (none: the manual clock) and answers the previous one; the caller owns it.
ClockDriver* InstallClockDriver(ClockDriver* driver);

}  // namespace vm::sys
