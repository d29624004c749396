// Profile (INI) file reader.
#include "sys/Profile.h"

#include "sys/ProfileSyntax.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace vm::sys {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The file's bytes; none when it cannot be opened. Read through stdio: a C++ stream's first use
// sets up the library's locale, which costs more than the rest of a short run's profile reads.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  std::string text;
  char block[4096];
  size_t count;
  while ((count = std::fread(block, 1, sizeof(block), in.get())) > 0) text.append(block, count);
  return text;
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
  std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return fallback;
  std::string wantedSection(profile::Trim(section));
  std::string wantedKey(profile::Trim(key));
  bool inSection = false;
  std::string_view rest = *text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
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
