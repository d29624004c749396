// The texts of the engine's messages and interface items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/EngineMessages.h"

namespace vm {

// The format text of message n, or none outside 0 to 64.
const char* MessageText(int number);
// Interface text n (0 to 19), or none outside that range.
const char* InterfaceText(int index);
// Message `number` with its argument words in place ("%s" texts, "%d" integers), at most `limit`
// bytes long (arguments may come from outside files); none for a number past the table.
std::optional<std::string> FormatEngineMessage(int number, intptr_t arg1, intptr_t arg2,
                                               intptr_t arg3, intptr_t arg4,
                                               size_t limit = SIZE_MAX);

}  // namespace vm
