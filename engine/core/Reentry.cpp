// Engine frames and the teardowns that wait for the outermost one.
#include "core/Reentry.h"

#include <algorithm>
#include <utility>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"

namespace vm {

void Reentry::TearDown(std::initializer_list<uint64_t> objects,
                       std::function<void()> teardown) {
  if (!MustWait()) {
    teardown();
    return;
  }
  MarkClosing(objects);
  waiting_.push_back({std::move(teardown)});
}

void Reentry::MarkClosing(std::initializer_list<uint64_t> objects) {
  for (uint64_t object : objects)
    if (object) closing_.push_back(object);
}

bool Reentry::IsClosing(uint64_t object) const {
  return object && std::find(closing_.begin(), closing_.end(), object) != closing_.end();
}

void Reentry::RunWaiting(CoreContext& context) {
  if (frames_ != 1) return;
  // Still counted as a frame, and the list is walked by index: what a teardown asks for queues
  // behind it.
  for (size_t next = 0; next < waiting_.size(); ++next) {
    std::function<void()> teardown = std::move(waiting_[next].teardown);
    try {
      teardown();
    } catch (...) {
      context.Damage().MarkDamaged();
    }
  }
  waiting_.clear();
  closing_.clear();
}

namespace detail {
// The engine runs on its host's thread.
uint64_t framesEntered = 0;
}  // namespace detail

void TearDownKeysWhenSafe(std::initializer_list<uint64_t> keys, std::function<void()> teardown) {
  if (CoreContext* context = CurrentContext())
    context->Frames().TearDown(keys, std::move(teardown));
  else
    teardown();
}

void MarkKeysClosing(std::initializer_list<uint64_t> keys) {
  if (CoreContext* context = CurrentContext()) context->Frames().MarkClosing(keys);
}

bool IsKeyClosing(uint64_t key) {
  CoreContext* context = CurrentContext();
  return context && context->Frames().IsClosing(key);
}

bool TeardownsWait() {
  CoreContext* context = CurrentContext();
  return context && context->Frames().MustWait();
}

bool InsideHostCall() {
  CoreContext* context = CurrentContext();
  return context && context->Frames().Frames() > 1;
}

bool RefusedByStop() {
  CoreContext* context = CurrentContext();
  if (!context || !context->RefusesExports()) return false;
  static bool reporting = false;
  if (!reporting) {
    reporting = true;
    try {
      ShowEngineMessage(kMsgInternalError, kIePlaceExportDuringStop);
    } catch (...) {
      // The refusal stands whatever the report did.
    }
    reporting = false;
  }
  return true;
}

}  // namespace vm
