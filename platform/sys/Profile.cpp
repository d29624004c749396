// Profile (INI) file reader.
#include "sys/Profile.h"

#include "sys/ProfileFile.h"
#include "sys/ProfileSyntax.h"

#include <cstdlib>
#include <string_view>

namespace vm::sys {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string ProfilePathFor(const char* variable, const std::string& fileName) {
  std::string explicitPath = EnvOrEmpty(variable);
  if (!explicitPath.empty()) return explicitPath;
  std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
  if (config.empty()) config = EnvOrEmpty("HOME") + "/.config";
  return config + "/vellumat/" + fileName;
}

std::string WinIniPath() { return ProfilePathFor("VELLUMAT_WIN_INI", "win.ini"); }

namespace {

// Calls visit(name, value) for each key line of the section, in file order, until it answers
// true; false when the file cannot be read.
template <typename Visit>
bool VisitSectionKeys(const std::string& file, const std::string& section, Visit visit) {
  // The line views below point into this buffer, so it must stay unchanged until the loop ends;
  // visitors copy what they keep.
  std::string text;
  if (profile::ReadProfileFile(file, text) != profile::FileState::kRead) return false;
  std::string wantedSection(profile::Trim(section));
  bool inSection = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a line break gives npos; the whole rest is then removed, since npos + 1
    // would wrap to 0 and the loop would never end.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    profile::ProfileLine parsed = profile::ClassifyLine(line);
    // Every header sets the flag anew, so keys before the first header are skipped and a section
    // that appears twice is visited both times.
    if (parsed.kind == profile::ProfileLine::kSection)
      inSection = profile::EqualsFolded(parsed.name, wantedSection);
    else if (inSection && parsed.kind == profile::ProfileLine::kKey && visit(parsed.name, parsed.value))
      break;
  }
  return true;
}

}  // namespace

std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback) {
  std::string wantedKey(profile::Trim(key));
  // Stays the answer when the file cannot be read or no key matches, which is why the result of
  // VisitSectionKeys can be ignored.
  std::string found = fallback;
  VisitSectionKeys(file, section, [&](std::string_view name, std::string_view value) {
    if (!profile::EqualsFolded(name, wantedKey)) return false;
    found = std::string(value);
    // Stopping at the first match makes the first duplicate win, even when its value is empty.
    return true;
  });
  return found;
}

std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section) {
  std::vector<std::string> keys;
  VisitSectionKeys(file, section, [&](std::string_view name, std::string_view) {
    // Compares with the names kept so far: "Font" followed by "FONT" leaves only "Font".
    bool seen = false;
    for (const std::string& key : keys) seen = seen || profile::EqualsFolded(key, name);
    if (!seen) keys.emplace_back(name);
    // Never ends the visit early, so later sections of the same name add their keys too.
    return false;
  });
  return keys;
}

std::vector<std::string> GetProfileKeys(const std::string& section) {
  return ReadProfileKeys(WinIniPath(), section);
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback) {
  return ReadProfileString(WinIniPath(), section, key, fallback);
}

}  // namespace vm::sys
