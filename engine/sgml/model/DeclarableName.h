// Whether a text can stand as a name in a markup declaration the engine writes (a notation, an
// attribute, a token of a group), so that the file reads back with the same name.
#pragma once

#include <string_view>

namespace vm {

// 1 to 4096 name characters (the parser's longest name), without "--", which would open a
// comment inside the declaration.
bool IsDeclarableName(std::string_view name);

}  // namespace vm
