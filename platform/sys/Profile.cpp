// Profile (INI) file reader.
#include "sys/Profile.h"

#include "sys/ProfileSyntax.h"

#include <cstdlib>
#include <fstream>
#include <optional>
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

std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fallback;
  std::string wantedSection(profile::Trim(section));
  std::string wantedKey(profile::Trim(key));
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    profile::ProfileLine parsed = profile::ClassifyLine(line);
    if (parsed.kind == profile::ProfileLine::kSection)
      inSection = profile::EqualsFolded(parsed.name, wantedSection);
    else if (inSection && parsed.kind == profile::ProfileLine::kKey &&
             profile::EqualsFolded(parsed.name, wantedKey))
      return std::string(parsed.value);
  }
  return fallback;
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback) {
  return ReadProfileString(WinIniPath(), section, key, fallback);
}

}  // namespace vm::sys
