// The desktop's PDF viewer: the program named by the profile's [Programs] PdfViewer, else
// xdg-open when it is on PATH. Books and electrical guides are handed to it as one argument
// each, never through a shell.
#pragma once

#include <optional>
#include <string>

namespace trevik {

// The viewer program, or none (after the "no registry entry" box) when neither is there.
std::optional<std::string> QueryPdfViewer();
// True when a program of that name (without '/') is an executable file along PATH.
bool FoundOnPath(const std::string& program);
// Starts the program with the argument (none when empty) and does not wait; a failed start
// shows "CreateProcess failed !!!" and answers false.
bool LaunchProgram(const std::string& program, const std::string& argument);

}  // namespace trevik
