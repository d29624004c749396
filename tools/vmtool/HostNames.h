// The symbolic names a host script may write instead of numbers: window messages, scroll-bar
// codes and virtual keys, one table for every command that takes them.
#pragma once

#include <string>

#include "api/Vellumat.h"

namespace vmtool {

// The value of a WM_, SB_ or VK_ name; false for a word that is none of them.
bool LookUpHostName(const std::string& word, VmWord& value);

// A point "point:X:Y" (each signed) as a mouse message's point parameter; false for any other
// word.
bool LookUpPoint(const std::string& word, VmWord& value);
// The value of a VK_ name, or of a letter or digit as its upper-case character; false otherwise.
bool LookUpVirtualKey(const std::string& word, VmWord& value);

}  // namespace vmtool
