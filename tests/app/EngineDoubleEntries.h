// The engine double's test entries, reached in the loaded library the binding uses:
// EngineDoubleRaise calls the host procedure the engine would call for (event, object) with the
// two event words and answers its result (0 when none is registered); EngineDoubleSetVisible
// names a view's first and last visible elements by ladders from the root (null: unchanged);
// EngineDoubleSetStyleProp sets a style rule's property.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "TrevikFixture.h"
#include "api/Vellumat.h"

namespace trevik::test {

template <typename Entry>
Entry EngineDoubleEntry(const char* name) {
  void* module = ::dlopen(EngineDouble().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!module) {
    ADD_FAILURE() << "the engine double is not loaded";
    return nullptr;
  }
  auto entry = reinterpret_cast<Entry>(::dlsym(module, name));
  ::dlclose(module);  // the binding keeps it loaded
  if (!entry) ADD_FAILURE() << "the engine double has no " << name;
  return entry;
}

inline VmWord EngineDoubleRaise(VmWord event, VmWord object, VmWord a, VmWord b) {
  using Raise = VmWord (*)(VmWord, VmWord, VmWord, VmWord);
  Raise raise = EngineDoubleEntry<Raise>("EngineDoubleRaise");
  return raise ? raise(event, object, a, b) : 0;
}

inline bool EngineDoubleSetVisible(VmHWnd window, const char* first, const char* last) {
  using SetVisible = VmWord (*)(VmHWnd, const char*, const char*);
  SetVisible set = EngineDoubleEntry<SetVisible>("EngineDoubleSetVisible");
  return set && set(window, first, last) != 0;
}

// Sets a property text of a rule of the one style sheet the double's views show (null: unset).
inline void EngineDoubleSetStyleProp(const char* rule, VmWord group, VmWord index, const char* text) {
  using SetProp = void (*)(const char*, VmWord, VmWord, const char*);
  if (SetProp set = EngineDoubleEntry<SetProp>("EngineDoubleSetStyleProp")) set(rule, group, index, text);
}

}  // namespace trevik::test
