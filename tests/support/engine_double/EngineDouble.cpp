// A stand-in engine library for the viewer's binding tests. It exports every alias of the export
// list; the calls a test follows append a line each to the file named by $ENGINE_DOUBLE_LOG, so
// the log outlives the library once the binding has unloaded it.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "api/Vellumat.h"

namespace {

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

void Log(const char* format, ...) {
  const char* path = std::getenv("ENGINE_DOUBLE_LOG");
  if (!path || !*path) return;
  FILE* file = std::fopen(path, "a");
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}

unsigned long Word(VmWord word) { return static_cast<unsigned long>(word); }
unsigned long Text(const char* text) { return reinterpret_cast<unsigned long>(text); }

}  // namespace

#ifndef ENGINE_DOUBLE_WITHOUT_CMPTL
extern "C" const char* _VmGetCmptlNo_0() {
#ifdef ENGINE_DOUBLE_NULL_CMPTL
  return nullptr;
#else
  return "980701";
#endif
}
#endif

extern "C" VmEngineContext _P11160_28(VmHInstance instance, const char* title, const char* catalog,
                                      const char* entityRc, const char* setup, const char* temp,
                                      const char* sdata) {
  Log("VmStartEngine %lx %lx %lx %lx %lx %lx %lx", Word(instance), Text(title), Text(catalog),
      Text(entityRc), Text(setup), Text(temp), Text(sdata));
  return 0x5eed;
}

extern "C" void _P2221a_0() { Log("VmStopEngine"); }

extern "C" void _Pfeb7c_16(VmWord object, VmWord event, VmEventProc proc, VmWord userData) {
  Log("VmSetCallback %lx %lx %lx %lx", Word(object), Word(event),
      reinterpret_cast<unsigned long>(proc), Word(userData));
}

extern "C" VmWord _P8d3752_20(VmHWnd window, VmWord message, VmWord wparam, VmWord lparam,
                              VmWord*) {
  Log("VmHookWindowMessage %lx %lx %lx %lx", Word(window), Word(message), Word(wparam),
      Word(lparam));
  return 0;
}
