// The viewer's binding to the engine library: loaded at run time, checked, and bound by the
// decorated names of its numbered exports. Every call into the engine goes through the stubs of
// EngineStubs.h, which answer 0 while no engine is bound.
#pragma once

#include <cstddef>
#include <string>

#include "api/Vellumat.h"

namespace trevik {

// Loads and binds the engine, hands over the callback registrations queued so far, then starts
// it with the seven arguments unchanged. Answers the engine context, or 0 when the engine could
// not be bound (the reason shown in a box, or silently for a missing export) or did not start.
VmEngineContext LoadAndStartEngine(VmHInstance instance, const char* title, const char* catalogFile,
                                   const char* entityRcFile, const char* setupFile,
                                   const char* tempHome, const char* sdataHome);

// 1 when the library is loaded and speaks this interface, else 0 (with its box).
int LoadEngineLibrary();

// 1 when every numbered export was found, else 0 with the library freed.
int BindEngineExports();

// Registers OnEngineFree for the returned-text event, then every queued registration, newest
// first; the queue is empty afterwards.
void FlushPendingCallbacks();

// Stops the engine and frees the library, once; later calls do nothing.
void StopEngine();

// The host procedure for texts the viewer lent the engine: frees argument a with free().
VmWord OnEngineFree(VmWord object, VmWord event, VmWord a, VmWord b, VmWord userData);

// "_P<number in lower-case hex>@<argument bytes>", the decorated name of a numbered export.
std::string ExportName(unsigned long number, int argBytes);

// True while an engine is loaded and bound.
bool EngineBound();

// How the binding finds its engine. The defaults are the program's; tests name a library by path
// and may make the two built-in copies of the compatibility text differ.
struct EngineBindingOptions {
  std::string moduleName = "VMENGW21";
  std::string headerCmptl = VM_CMPTL_NO;
  std::string tableCmptl;  // empty: the copy that closes the generated export table
};
void SetEngineBindingOptions(const EngineBindingOptions& options);

// The registrations still queued, newest first (for tests).
struct QueuedCallback {
  VmWord object;
  VmWord event;
  VmEventProc proc;
  VmWord userData;
};
std::size_t PendingCallbackCount();
QueuedCallback PendingCallbackAt(std::size_t index);
// Frees the queue without handing it over (tests start each case empty).
void DiscardPendingCallbacks();

// The position of an export in the binding table by its readable name, or -1; and the bound
// address at a position, null while nothing is bound.
int ExportIndexOf(const char* name);
void* BoundExportAt(int index);

}  // namespace trevik
