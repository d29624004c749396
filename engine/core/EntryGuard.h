// The two guards where engine and host code meet: around every entry from host code (exports, the
// window-message hook, timers) and around every call into a host procedure.
#pragma once

#include <cxxabi.h>

#include <type_traits>
#include <utility>

namespace vm {

class CoreContext;

// Set once a fatal error, an allocation failure or any other exception reached an entry guard.
// From then on the engine answers every call but the few allowed ones with its failure value.
class DamageState {
 public:
  bool IsDamaged() const { return damaged_; }
  void MarkDamaged() { damaged_ = true; }

 private:
  bool damaged_ = false;
};

// Runs `body` unless the engine is damaged and the call is not allowed then (only stop and the
// version queries are). Every exception ends here: the damage state is set and `failure` is
// answered, so nothing crosses into host code.
template <typename Result, typename Body>
Result EntryGuard(DamageState& damage, Result failure, Body&& body,
                  bool allowedWhenDamaged = false) {
  if (damage.IsDamaged() && !allowedWhenDamaged) return failure;
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    // EngineFatalError (its message was shown when it was raised), std::bad_alloc, and whatever
    // else escaped: the engine's state can no longer be trusted.
    damage.MarkDamaged();
  }
  return failure;
}

// The same for entries that answer nothing (timer callbacks).
template <typename Body>
void EntryGuardVoid(DamageState& damage, Body&& body, bool allowedWhenDamaged = false) {
  EntryGuard(damage, 0, [&body] { std::forward<Body>(body)(); return 0; }, allowedWhenDamaged);
}

// What a host call needs to know of the current context before the call, to tell afterwards
// whether a nested export damaged it.
class HostCallWatch {
 public:
  HostCallWatch();
  // Throws when the call damaged the context (see CallHostProcedure).
  void AfterCall() const;

 private:
  CoreContext* context_;
  bool damagedBefore_;
};

// Calls a host procedure: an event procedure, a parse procedure, a read procedure, whatever the
// host lent. No exception may cross into host code, and none may come out of it into the engine:
// a procedure that throws counts as having given the failure answer, the zero of its answer type
// (0 is the default for an event, stop for a parse, the end of the input for a read). When the
// procedure called an export that failed fatally, the context is damaged on return; the engine
// code that made the call must not go on as if nothing happened, so the call throws the fatal
// error on to the enclosing export. Nothing unwinds out of a teardown.
template <typename Procedure, typename... Args>
std::invoke_result_t<Procedure, Args...> CallHostProcedure(Procedure procedure, Args... args) {
  using Answer = std::invoke_result_t<Procedure, Args...>;
  HostCallWatch watch;
  Answer answer{};
  try {
    answer = procedure(args...);
  } catch (abi::__forced_unwind&) {
    throw;  // thread cancellation must go on unwinding
  } catch (...) {
    answer = Answer{};
  }
  watch.AfterCall();
  return answer;
}

}  // namespace vm
