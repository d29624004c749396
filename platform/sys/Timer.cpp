// Manual-clock timer service.
#include "sys/Timer.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vm::sys {

namespace {

struct TimerEntry {
  unsigned period;
  uint64_t due;
  TimerProc proc;
};

struct TimerService {
  uint64_t now = 0;
  TimerId nextId = 1;
  std::map<TimerId, TimerEntry> timers;
  ClockDriver* driver = nullptr;
  int advancing = 0;  // AdvanceClock tells the driver once, when it ends
};

TimerService& Service() {
  static TimerService service;
  return service;
}

// The running timer that falls due first at or before the limit (the older one on a tie).
TimerId NextDue(uint64_t limit) {
  TimerId best = 0;
  uint64_t bestDue = 0;
  for (const auto& [id, entry] : Service().timers) {
    if (entry.due <= limit && (best == 0 || entry.due < bestDue)) {
      best = id;
      bestDue = entry.due;
    }
  }
  return best;
}

void TellDriver() {
  TimerService& service = Service();
  if (!service.driver || service.advancing) return;
  std::optional<uint64_t> next;
  for (const auto& [id, entry] : service.timers) {
    uint64_t in = entry.due > service.now ? entry.due - service.now : 0;
    if (!next || in < *next) next = in;
  }
  service.driver->NextDueIn(next);
}

}  // namespace

TimerId SetTimer(intptr_t, unsigned ms, TimerProc proc) {
  TimerService& service = Service();
  // A zero period would fall due again at the same instant, forever.
  unsigned period = ms == 0 ? 1 : ms;
  TimerId id = service.nextId++;
  service.timers.emplace(id, TimerEntry{period, service.now + period, std::move(proc)});
  TellDriver();
  return id;
}

bool KillTimer(TimerId id) {
  bool killed = Service().timers.erase(id) != 0;
  if (killed) TellDriver();
  return killed;
}

void AdvanceClock(uint64_t ms) {
  TimerService& service = Service();
  uint64_t target = service.now + ms;
  ++service.advancing;
  while (TimerId id = NextDue(target)) {
    TimerEntry& entry = service.timers.at(id);
    service.now = entry.due;
    entry.due += entry.period;
    // The procedure may kill or make timers, so it runs from a copy.
    TimerProc proc = entry.proc;
    proc(id);
  }
  service.now = std::max(service.now, target);
  --service.advancing;
  TellDriver();
}

uint64_t ClockNow() { return Service().now; }

int TimerCount() { return static_cast<int>(Service().timers.size()); }

ClockDriver* InstallClockDriver(ClockDriver* driver) {
  ClockDriver* previous = std::exchange(Service().driver, driver);
  TellDriver();
  return previous;
}

}  // namespace vm::sys
