// The guard around every entry from host code: exports, the window-message hook, timers.
#pragma once

#include <utility>

namespace vm {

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

}  // namespace vm
