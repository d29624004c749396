// The mode of a file written under a temporary name and renamed into place: mkstemp makes the
// temporary file private, but the file it becomes should look as a plain create or overwrite
// would leave it.
#pragma once

#include <sys/types.h>

#include <string>

namespace vm::sys {

// The existing file's permission bits when the target is a regular file; otherwise 0666 less
// the process's umask, as open(O_CREAT) gives a new file.
mode_t ModeForTarget(const std::string& target);
// fchmod of the descriptor to ModeForTarget(target); false when that fails.
bool GiveTargetMode(int fd, const std::string& target);

}  // namespace vm::sys
