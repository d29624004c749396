// What the file layer and the block cache ask of the engine context, and the current context.
#pragma once

#include <cstdint>

#include "core/EntryGuard.h"
#include "core/ModuleHost.h"
#include "core/Reentry.h"

namespace vm {

class BlockCache;

// The part of the engine context that the core file layer calls: the temp home, the run byte,
// the engine home, the block cache and the message report; and the part the guards read: the
// damage state and the teardown flag. The engine context implements it.
class CoreContext {
 public:
  CoreContext() = default;
  CoreContext(const CoreContext&) = delete;
  CoreContext& operator=(const CoreContext&) = delete;
  virtual ~CoreContext() = default;

  // The folder of temporary files, without a final separator.
  virtual const char* GetTempHome() = 0;
  // Keeps the temporary names of one run apart from those of another.
  virtual uint8_t RunByte() = 0;
  // The engine home, which ends with a separator.
  virtual const char* EngineHome() = 0;
  virtual BlockCache& GetBlockCache() = 0;
  // Reports engine message `number`. Argument words are texts ("%s") or integers ("%d"); they
  // are read during the call only.
  virtual int ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                          intptr_t arg4) = 0;

  // The object that answers the module's questions of the context (a HostKind::kLayout answer
  // is a LayoutHost, and so on), or none when the context answers none of that kind.
  virtual ModuleHost* Host(HostKind kind) { (void)kind; return nullptr; }
  // Host(HostKind::kHostContext) as a plain read: every export asks it.
  ModuleHost* ContextHost() const { return contextHost_; }

  // Set when a fatal error reached an entry guard; then only the calls allowed on a damaged
  // context run (stop and the version queries).
  DamageState& Damage() { return damage_; }
  // Set while the context is being stopped: host procedures called then cannot unwind anything.
  bool IsTearingDown() const { return tearingDown_; }
  void BeginTeardown() { tearingDown_ = true; }
  // Set once a stop has raised all it raises and goes on to delete the context: every export
  // is refused from then on.
  bool RefusesExports() const { return refusesExports_; }
  void RefuseExports() { refusesExports_ = true; }
  // The engine frames on the stack and the teardowns waiting for the outermost one.
  Reentry& Frames() { return frames_; }

 protected:
  // The context that answers HostKind::kHostContext names its answer here, and takes it back
  // before its members go.
  void SetContextHost(ModuleHost* host) { contextHost_ = host; }

 private:
  ModuleHost* contextHost_ = nullptr;
  DamageState damage_;
  Reentry frames_;
  bool tearingDown_ = false;
  bool refusesExports_ = false;
};

// The one context through which the engine reaches its settings and its host; none before the
// engine starts and after it stops. Used from the host's thread only; read inline because every
// export and every frame asks it.
namespace detail {
extern CoreContext* currentContext;
}  // namespace detail
inline CoreContext* CurrentContext() { return detail::currentContext; }
void SetCurrentContext(CoreContext* context);

// An engine frame is entered and left by every export: inline, with the teardowns' walk only when
// something waits.
inline EngineFrame::EngineFrame() : context_(CurrentContext()) {
  CountFrameEntered();
  if (context_) context_->Frames().EnterFrame();
}

inline EngineFrame::~EngineFrame() {
  // A stop inside the frame deleted the context it entered.
  if (context_ && context_ == CurrentContext()) context_->Frames().LeaveFrame(*context_);
}

// ShowMessage of the current context; with no context, the message goes to standard error.
int ShowEngineMessage(int number, intptr_t arg1 = 0, intptr_t arg2 = 0, intptr_t arg3 = 0,
                      intptr_t arg4 = 0);

}  // namespace vm
