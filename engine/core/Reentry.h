// Host re-entry: engine frames and the teardowns that wait for them.
//
// A host may call any export from inside an event, an enumeration procedure, an abort procedure
// or a window message the engine pumps, and so close, unload, end or delete what an engine frame
// further down the stack is still walking. Every entry from host code (an export, a window
// message, a timer) is a frame. A teardown asked for while another frame is on the stack waits:
// the caller closes the object to the host at once (its handle is dead, its window free) and
// hands the rest here; the object counts as closing, and its state and memory go, in the order
// asked, when the outermost frame returns. A frame that will touch an object after a host call
// asks IsClosing afterwards and stops its work on a closing one, raising no further events for
// it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "core/Closable.h"

namespace vm {

class CoreContext;

class Reentry {
 public:
  Reentry() = default;
  Reentry(const Reentry&) = delete;
  Reentry& operator=(const Reentry&) = delete;

  // Frames on the stack (0 outside every entry).
  int Frames() const { return frames_; }
  // Whether a teardown asked for now has to wait: a frame other than the current one is on the
  // stack, or an earlier teardown is waiting (teardowns keep their order).
  bool MustWait() const { return frames_ > 1 || !waiting_.empty(); }
  // Runs the teardown now, or marks the objects closing and runs it when the outermost frame
  // returns.
  void TearDown(std::initializer_list<uint64_t> objects, std::function<void()> teardown);
  // Runs the work now, or when the outermost frame returns, without closing anything: what a
  // frame beneath is still walking may change only then.
  void RunWhenSafe(std::function<void()> work) { TearDown({}, std::move(work)); }
  // Marks the objects closing until the outermost frame returns, without a teardown of their
  // own: what is closed through another object's teardown, or an object whose teardown raises
  // events in which a host must not close it again.
  void MarkClosing(std::initializer_list<uint64_t> objects);
  bool IsClosing(uint64_t object) const;

  void EnterFrame() { ++frames_; }
  // The outermost frame runs the waiting teardowns (and those they ask for) before it leaves,
  // and ends what was only marked closing.
  void LeaveFrame(CoreContext& context) {
    if (frames_ == 1 && (!waiting_.empty() || !closing_.empty())) RunWaiting(context);
    --frames_;
  }
  // Runs the waiting teardowns (and those they ask for) now; only the outermost frame may, as
  // the stop does before it deletes the context.
  void RunWaiting(CoreContext& context);

 private:
  struct Waiting {
    std::function<void()> teardown;
  };
  int frames_ = 0;
  std::vector<Waiting> waiting_;
  std::vector<uint64_t> closing_;
};

// A frame of the current context for the length of a scope (nothing without a context). A frame
// whose context was stopped meanwhile leaves nothing. Defined in core/CoreContext.h.
class EngineFrame {
 public:
  inline EngineFrame();
  inline ~EngineFrame();
  EngineFrame(const EngineFrame&) = delete;
  EngineFrame& operator=(const EngineFrame&) = delete;

 private:
  CoreContext* context_;
};

// The key an object is known by while it closes: its serial number, whichever base it is reached
// through (0, never closing, for none). Only a Closable can be closing.
template <typename T>
uint64_t ClosingKey(const T* object) {
  static_assert(std::is_base_of_v<Closable, T>, "only a Closable is known while it closes");
  return object ? static_cast<const Closable*>(object)->ClosingSerial() : 0;
}

// The current context's Reentry calls; without a context a teardown runs at once and nothing is
// closing.
void TearDownKeysWhenSafe(std::initializer_list<uint64_t> keys, std::function<void()> teardown);
void MarkKeysClosing(std::initializer_list<uint64_t> keys);
bool IsKeyClosing(uint64_t key);

template <typename... Objects>
void TearDownWhenSafe(std::function<void()> teardown, const Objects*... objects) {
  TearDownKeysWhenSafe({ClosingKey(objects)...}, std::move(teardown));
}
inline void RunWhenSafe(std::function<void()> work) { TearDownKeysWhenSafe({}, std::move(work)); }
template <typename... Objects>
void MarkClosing(const Objects*... objects) {
  MarkKeysClosing({ClosingKey(objects)...});
}
template <typename T>
bool IsClosing(const T* object) {
  return IsKeyClosing(ClosingKey(object));
}

// Whether a teardown asked for now would wait for the outermost frame.
bool TeardownsWait();
// Whether an engine frame other than the current one is on the stack: the current call came
// from a host call the engine made.
bool InsideHostCall();
// How many engine frames were entered so far, in any context. The same count before and after a
// host call: the host entered nothing of the engine's meanwhile, so nothing the engine holds
// changed under the caller.
namespace detail {
extern uint64_t framesEntered;
}  // namespace detail
inline uint64_t FramesEntered() { return detail::framesEntered; }
inline void CountFrameEntered() { ++detail::framesEntered; }
// Whether the current context is being deleted by a stop, which refuses every export from then
// on; the refusal is reported as an internal error (not again from inside that report's event).
bool RefusedByStop();

}  // namespace vm
