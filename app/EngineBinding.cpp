/*
 * Loads the engine library, resolves its numbered exports into a table of addresses, and keeps
 * callback registrations made before that. LoadAndStartEngine binds, flushes the queue and then
 * starts, in that order, so the registrations are in place when the engine begins to run. All of
 * it shares one BindingState, whose module pointer decides whether bound addresses are handed out
 * and whether CallVmSetCallback calls the engine or queues. StopEngine clears that pointer, after
 * which registrations are queued again.
 */
#include "EngineBinding.h"
#include "EngineStubs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "VellumatExportTable.h"
#include "sys/Library.h"
#include "sys/MessageBox.h"

namespace trevik {
namespace {

constexpr int kEntryCount = static_cast<int>(std::size(kVmExportTable));
static_assert(kEntryCount == 296, "the binding table holds every numbered export");

struct PendingCallback {
  VmWord object;
  VmWord event;
  VmEventProc proc;
  VmWord userData;
  PendingCallback* next;
};

// The one process-wide binding: it runs on the user-interface thread only.
struct BindingState {
  vm::sys::LibraryHandle module = nullptr;
  void* bound[kEntryCount] = {};
  PendingCallback* queue = nullptr;  // newest first
  EngineBindingOptions options;
};

BindingState& State() {
  static BindingState state;
  return state;
}

void ShowLoadError(const char* text, const char* caption) {
  vm::sys::MessageBox(0, text, caption, vm::sys::kMbOk | vm::sys::kMbIconError);
}

// An unknown name becomes index -1, for which BoundExportAt answers null, so the result is then a
// null function pointer.
template <typename Fn>
Fn Entry(const char* name) {
  return reinterpret_cast<Fn>(BoundExportAt(ExportIndexOf(name)));
}

}  // namespace

// Number 31 with 12 argument bytes gives "_P1f@12".
std::string ExportName(unsigned long number, int argBytes) {
  char name[64];
  std::snprintf(name, sizeof name, "_P%lx@%d", number, argBytes);
  return name;
}

void SetEngineBindingOptions(const EngineBindingOptions& options) { State().options = options; }

bool EngineBound() { return State().module != nullptr; }

int ExportIndexOf(const char* name) {
  for (int i = 0; i < kEntryCount; ++i)
    if (std::strcmp(kVmExportTable[i].name, name) == 0) return i;
  return -1;
}

void* BoundExportAt(int index) {
  const BindingState& state = State();
  if (!state.module || index < 0 || index >= kEntryCount) return nullptr;
  return state.bound[index];
}

int LoadEngineLibrary() {
  BindingState& state = State();
  const std::string tableCmptl =
      state.options.tableCmptl.empty() ? std::string(kVmExportTableCmptlNo) : state.options.tableCmptl;
  // The two built-in texts are compared before anything is loaded, so a mismatch here has no
  // library to free.
  if (state.options.headerCmptl != tableCmptl) {
    ShowLoadError("Vellumat.h version mismatch", "Build Error");
    return 0;
  }
  state.module = vm::sys::LoadLibrary(state.options.moduleName);
  if (!state.module) {
    ShowLoadError("Can't load \"VMENGW21.DLL\"", "Vellumat Load Error");
    return 0;
  }
  using CmptlFn = const char* (*)();
  auto cmptl = reinterpret_cast<CmptlFn>(vm::sys::GetProcAddress(state.module, "_VmGetCmptlNo@0"));
  const char* answer = cmptl ? cmptl() : nullptr;
  // A missing function or a null answer counts as a mismatch; testing for null first keeps the
  // std::string from being compared with a null pointer.
  if (!answer || tableCmptl != answer) {
    vm::sys::FreeLibrary(state.module);
    state.module = nullptr;
    ShowLoadError("Vellumat DLL version mismatch", "Vellumat Load Error");
    return 0;
  }
  return 1;
}

int BindEngineExports() {
  if (!LoadEngineLibrary()) return 0;
  BindingState& state = State();
  for (int i = 0; i < kEntryCount; ++i) {
    state.bound[i] = vm::sys::GetProcAddress(
        state.module, ExportName(kVmExportTable[i].number, kVmExportTable[i].argBytes));
    if (!state.bound[i]) {
      // A missing export is refused silently.
      vm::sys::FreeLibrary(state.module);
      // Clearing module also withdraws the addresses bound so far, since BoundExportAt answers
      // null without it: binding is all or nothing.
      state.module = nullptr;
      return 0;
    }
  }
  return 1;
}

void FlushPendingCallbacks() {
  BindingState& state = State();
  using SetCallbackFn = void (*)(VmWord, VmWord, VmEventProc, VmWord);
  auto setCallback = Entry<SetCallbackFn>("VmSetCallback");
  if (!setCallback) return;
  // Goes first, so a queued registration for object 0 and the same event reaches the engine after
  // it.
  setCallback(0, VM_EV_TEXT_RETURNED, OnEngineFree, 0);
  while (PendingCallback* entry = state.queue) {
    // Unlinked before the call, so the queue never holds the entry being handed over and freed.
    // Registrations made as A, then B are passed on as B, then A.
    state.queue = entry->next;
    setCallback(entry->object, entry->event, entry->proc, entry->userData);
    std::free(entry);
  }
}

VmEngineContext LoadAndStartEngine(VmHInstance instance, const char* title, const char* catalogFile,
                                   const char* entityRcFile, const char* setupFile,
                                   const char* tempHome, const char* sdataHome) {
  if (!BindEngineExports()) return 0;
  FlushPendingCallbacks();
  using StartFn = VmEngineContext (*)(VmHInstance, const char*, const char*, const char*,
                                      const char*, const char*, const char*);
  auto start = Entry<StartFn>("VmStartEngine");
  // An answer of 0 leaves the library loaded and bound until StopEngine.
  return start(instance, title, catalogFile, entityRcFile, setupFile, tempHome, sdataHome);
}

void StopEngine() {
  BindingState& state = State();
  if (!state.module) return;
  using StopFn = void (*)();
  // Called while module is still set, as Entry finds no address without it.
  Entry<StopFn>("VmStopEngine")();
  vm::sys::LibraryHandle module = state.module;
  state.module = nullptr;
  vm::sys::FreeLibrary(module);
}

VmWord OnEngineFree(VmWord, VmWord, VmWord a, VmWord, VmWord) {
  // The text must come from malloc or its relatives; free ignores a null pointer.
  std::free(reinterpret_cast<void*>(a));
  return 0;
}

}  // namespace trevik

void CallVmSetCallback(VmWord object, VmWord event, VmEventProc proc, VmWord userData) {
  using namespace trevik;
  BindingState& state = State();
  if (state.module) {
    using SetCallbackFn = void (*)(VmWord, VmWord, VmEventProc, VmWord);
    Entry<SetCallbackFn>("VmSetCallback")(object, event, proc, userData);
    return;
  }
  // A pair of object and event is queued once: registering it again replaces the procedure and
  // user data where the entry stands, without moving it to the front.
  for (PendingCallback* entry = state.queue; entry; entry = entry->next) {
    if (entry->object == object && entry->event == event) {
      entry->proc = proc;
      entry->userData = userData;
      return;
    }
  }
  // malloc matches the free in FlushPendingCallbacks and DiscardPendingCallbacks.
  auto* entry = static_cast<PendingCallback*>(std::malloc(sizeof(PendingCallback)));
  if (!entry) return;
  *entry = {object, event, proc, userData, state.queue};
  state.queue = entry;
}

namespace trevik {

std::size_t PendingCallbackCount() {
  std::size_t count = 0;
  for (PendingCallback* entry = State().queue; entry; entry = entry->next) ++count;
  return count;
}

QueuedCallback PendingCallbackAt(std::size_t index) {
  // Index 0 is the newest entry; an index past the end runs into null and gives a zeroed record.
  PendingCallback* entry = State().queue;
  while (entry && index--) entry = entry->next;
  if (!entry) return {};
  return {entry->object, entry->event, entry->proc, entry->userData};
}

void DiscardPendingCallbacks() {
  BindingState& state = State();
  while (PendingCallback* entry = state.queue) {
    state.queue = entry->next;
    std::free(entry);
  }
}

}  // namespace trevik
