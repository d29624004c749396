// Choosing a file to open or a name to save under. The back end in force shows the chooser: GTK's
// file chooser on a screen; headless, the dialog script plays the user ("FileOpen" or "FileSave":
// `type 1 PATH` names the file, `click 1` is OK, `click 2` Cancel). Open accepts only a file that
// exists; Save accepts a new name, and asks before it replaces a file (a second `click 1` says yes).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm::dlg {

struct FileRequest {
  bool save = false;
  std::string title;
  // Pairs of a description and its patterns ("SGML files", "*.sgm;*.sgml"), the first in force.
  std::vector<std::pair<std::string, std::string>> filters;
  std::string folder;  // where the chooser starts; empty: the current folder
};

// The names the script gives the two choosers.
inline constexpr const char* kFileOpenName = "FileOpen";
inline constexpr const char* kFileSaveName = "FileSave";

// The chosen path; none when the user cancelled.
std::optional<std::string> ChooseFile(const FileRequest& request);

// The headless chooser, played by the installed script (none cancels, and the script records the
// failure). Each question it asks and each filter it offers is recorded in the script.
std::optional<std::string> ChooseFileScripted(const FileRequest& request);

}  // namespace vm::dlg
