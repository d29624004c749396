// Compile-time facts about exported functions, used by the generated export aliases.
#pragma once

#include "api/Vellumat.h"

namespace vm {

// The number of argument words of an export. Every argument must be one word, as the host's
// binding (argument bytes = 4 x words on the original platform) assumes.
template <class Result, class... Args>
constexpr int ExportArgCount(Result (*)(Args...)) {
  static_assert(((sizeof(Args) == sizeof(VmWord)) && ...), "an export argument is not one word");
  return static_cast<int>(sizeof...(Args));
}

}  // namespace vm
