// The guard every exported function runs in; the generated export definitions call it, so an
// export's body is a plain function.
//
// It uses the current context's damage state: once a fatal error, an allocation failure or any
// other exception reached a guard, every export but stop and the version queries answers its
// failure value at once. With no started engine a scratch state stands in, so nothing sticks.
#pragma once

#include <utility>

#include "core/CoreContext.h"
#include "core/EntryGuard.h"

namespace vm {

template <typename Result, typename Body>
Result ExportGuard(Result failure, Body&& body, bool allowedWhenDamaged = false) {
  DamageState scratch;
  CoreContext* context = CurrentContext();
  DamageState& damage = context ? context->Damage() : scratch;
  return EntryGuard(damage, failure, std::forward<Body>(body), allowedWhenDamaged);
}

template <typename Body>
void ExportGuardVoid(Body&& body, bool allowedWhenDamaged = false) {
  ExportGuard(
      0,
      [&body] {
        std::forward<Body>(body)();
        return 0;
      },
      allowedWhenDamaged);
}

}  // namespace vm
