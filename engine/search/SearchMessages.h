// The engine message the search module raises.
#pragma once

#include "core/CoreContext.h"

namespace vm {

// "Syntax error in query", shown once at the point a query or pattern fails.
inline constexpr int kMsgQuerySyntax = 27;

inline void ShowQuerySyntaxError() { ShowEngineMessage(kMsgQuerySyntax); }

}  // namespace vm
