// The guard every exported function runs in; the generated export definitions call it, so an
// export's body is a plain function.
//
// It uses the current context's damage state: once a fatal error, an allocation failure or any
// other exception reached a guard, every export but stop and the version queries answers its
// failure value at once. With no started engine a scratch state stands in, so nothing sticks.
//
// An export that needs a started engine answers its failure value, without running its body, when
// no host context is current (before VmStartEngine and after VmStopEngine).
//
// Each export is an engine frame (core/Reentry.h): one called from inside a host call finds the
// frames beneath it, and what it tears down waits for the outermost to return. Once a stop has
// raised all it raises and begun deleting the context, every export but stop and the version
// queries is refused (internal error) and does nothing.
#pragma once

#include <utility>

#include "context/HostContext.h"
#include "core/CoreContext.h"
#include "core/EntryGuard.h"
#include "core/Reentry.h"

namespace vm {

template <typename Result, typename Body>
Result ExportGuard(Result failure, Body&& body, bool allowedWhenDamaged = false,
                   bool needsEngine = false) {
  if (needsEngine && !GetCurrentHost()) return failure;
  CoreContext* context = CurrentContext();
  // Only a context being deleted by a stop refuses (and reports it once).
  if (!allowedWhenDamaged && context && context->RefusesExports() && RefusedByStop()) return failure;
  DamageState scratch;
  DamageState& damage = context ? context->Damage() : scratch;
  return EntryGuard(
      damage, failure,
      [&body] {
        EngineFrame frame;
        return std::forward<Body>(body)();
      },
      allowedWhenDamaged);
}

template <typename Body>
void ExportGuardVoid(Body&& body, bool allowedWhenDamaged = false, bool needsEngine = false) {
  ExportGuard(
      0,
      [&body] {
        std::forward<Body>(body)();
        return 0;
      },
      allowedWhenDamaged, needsEngine);
}

}  // namespace vm
