// Compile-time facts about exported functions, used by the generated export definitions.
#pragma once

#include "api/Vellumat.h"

namespace vm {

// The number of argument words of an export. Every argument must be one word: hosts bind the
// exports by their decorated names, which count 4 argument bytes a word.
template <class Result, class... Args>
constexpr int ExportArgCount(Result (*)(Args...)) {
  static_assert(((sizeof(Args) == sizeof(VmWord)) && ...), "an export argument is not one word");
  return static_cast<int>(sizeof...(Args));
}

}  // namespace vm
