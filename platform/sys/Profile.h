// Reading settings from INI-style profile files, in the manner of the Windows profile calls.
//
// The engine's settings (the "ZEAPP" section and the others of WIN.INI) live in one file whose
// place comes from the environment (WinIniPath). The file is read again at every call, so a test
// or a user may change it between two reads; bytes pass through unconverted.
#pragma once

#include <string>
#include <vector>

namespace vm::sys {

// Where a profile lives: $<variable>, else $XDG_CONFIG_HOME/vellumat/<fileName>, else
// $HOME/.config/vellumat/<fileName>. Empty variables count as unset.
std::string ProfilePathFor(const char* variable, const std::string& fileName);

// Where WIN.INI lives: $VELLUMAT_WIN_INI, else $XDG_CONFIG_HOME/vellumat/win.ini, else
// $HOME/.config/vellumat/win.ini. Empty variables count as unset.
std::string WinIniPath();

// The value of key in section of the file, or fallback when the file, the section or the key is
// missing; a path that holds anything but a regular file (a folder, a FIFO) reads as empty. Section and key names match without regard to the case of A-Z; names and values are
// trimmed and lose one pair of enclosing quotes; ';' at the start of a line marks a comment; the
// first of duplicate keys wins; "key=" answers "" rather than the fallback.
std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback);

// The key names of every section of that name, in file order, each once (as first written);
// empty when the file or the section is missing. Read by the same rules as ReadProfileString.
std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section);

// Sets key in section of the file to value, keeping every other byte: the key the reader would
// answer is changed in place (its name as written, its line end kept); a missing key is added
// after the last key of the first matching section, a missing section at the end. The folder and
// the file are made when missing. The file is replaced atomically (a temporary file in the same
// folder, flushed to disk, then renamed; the old permission bits kept). Names holding a line
// break, a key holding "=" or starting with ";" or "[", a section holding "]", and an empty key
// are refused, and so is a path that holds anything but a regular file. False on any failure,
// with the old file left as it was.
bool WriteProfileString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& value);

// ReadProfileString on WinIniPath().
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback);

// ReadProfileKeys on WinIniPath().
std::vector<std::string> GetProfileKeys(const std::string& section);

}  // namespace vm::sys
