// Reading settings from INI-style profile files, in the manner of the Windows profile calls.
//
// The engine's settings (the "ZEAPP" section and the others of WIN.INI) live in one file whose
// place comes from the environment (WinIniPath). The file is read again at every call, so a test
// or a user may change it between two reads; bytes pass through unconverted.
#pragma once

#include <string>

namespace vm::sys {

// Where WIN.INI lives: $VELLUMAT_WIN_INI, else $XDG_CONFIG_HOME/vellumat/win.ini, else
// $HOME/.config/vellumat/win.ini. Empty variables count as unset.
std::string WinIniPath();

// The value of key in section of the file, or fallback when the file, the section or the key is
// missing. Section and key names match without regard to the case of A-Z; names and values are
// trimmed and lose one pair of enclosing quotes; ';' at the start of a line marks a comment; the
// first of duplicate keys wins; "key=" answers "" rather than the fallback.
std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback);

// ReadProfileString on WinIniPath().
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback);

}  // namespace vm::sys
