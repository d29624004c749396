// The texts of the engine's messages and interface items.
#pragma once

#include "core/EngineMessages.h"

namespace vm {

// The format text of message n, or none outside 0 to 64.
const char* MessageText(int number);
// Interface text n (0 to 19), or none outside that range.
const char* InterfaceText(int index);

}  // namespace vm
