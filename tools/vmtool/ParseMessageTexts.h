// The host's texts of the parser's numbered messages, as a host that shows them carries them.
#pragma once

#include <string>

namespace vmtool {

// The text of message n (0-54) with its "%s" replaced by the argument (none: empty); "" for
// numbers outside the table.
std::string ParseMessageText(int number, const char* argument);

}  // namespace vmtool
