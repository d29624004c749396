// Turns file names written for Windows ("Data\FIG1.TIF") into the names of files here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm::sys {

// True for the engine's virtual names ("VM-TEXT:", "VM-PROC:", "VM-BIN:" and what follows).
// They are keys of the engine's own tables and never name a file.
bool IsVirtualName(std::string_view name);

// True for a drive name ("C:" and what follows). There are no drives here.
bool IsDriveName(std::string_view name);

// The name under which the file system knows `name`, or none when the name has no file here
// (a virtual or drive name: such names must never reach the file system, not even relative to
// the working folder).
//
// Every backslash becomes a slash. When the result names an existing entry, it is used as it
// stands. Otherwise it is resolved component by component: a component that exists exactly is
// kept; else the folder is scanned for entries equal to it with A-Z taken without regard to case,
// and the first such entry in byte order is used; from the first component with no match on,
// the rest stays as given, so a new file gets its given name in the matched folder. "." and ".."
// pass through. Names are bytes; nothing is converted.
std::optional<std::string> MapFilePath(std::string_view name);

// `folder` + "/" + `name`, for names taken from documents, databases or links, which must stay
// inside their folder. None when `name` could leave it or name no file: empty, absolute ("/" or
// "\\" first), a drive or virtual name, or any ".." component ("/" and "\\" both separate).
// The name's backslashes stay for MapFilePath to read.
std::optional<std::string> JoinBelow(std::string_view folder, std::string_view name);

}  // namespace vm::sys
