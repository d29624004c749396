// Joins a file name read from data (a database row, a document) below the folder it belongs to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm::sys {

// folder + "/" + name, or none when the name could leave the folder: an empty name, an absolute
// one ("/" or "\" first), a drive or virtual name, or one with a ".." component ("/" and "\" both
// separate). The name is kept as written; MapFilePath reads its backslashes and case later.
std::optional<std::string> JoinBelowFolder(std::string_view folder, std::string_view name);

}  // namespace vm::sys
