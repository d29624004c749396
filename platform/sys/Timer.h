// Timers without windows, run on a manual clock.
//
// The headless clock only moves when AdvanceClock is called; each due timer then fires on the
// caller's thread, once per period that elapsed, in time order. A timer killed during a tick never
// fires again; a timer made during a tick first fires one full period after that tick's time.
#pragma once

#include <cstdint>
#include <functional>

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

}  // namespace vm::sys
