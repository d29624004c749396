// Profile (INI) file reader.
#include "sys/Profile.h"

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

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Trims, then drops one pair of matching enclosing quotes.
std::string_view Unquote(std::string_view text) {
  text = Trim(text);
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  return text;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The section name of a "[name]" line, or nothing when the line is no section header.
std::optional<std::string_view> SectionName(std::string_view line) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Unquote(line.substr(1, close - 1));
}

}  // namespace

std::string WinIniPath() {
  std::string explicitPath = EnvOrEmpty("VELLUMAT_WIN_INI");
  if (!explicitPath.empty()) return explicitPath;
  std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
  if (config.empty()) config = EnvOrEmpty("HOME") + "/.config";
  return config + "/vellumat/win.ini";
}

std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fallback;
  std::string wantedSection(Trim(section));
  std::string wantedKey(Trim(key));
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';') continue;
    if (auto name = SectionName(text)) {
      inSection = EqualsFolded(*name, wantedSection);
      continue;
    }
    if (!inSection) continue;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (EqualsFolded(Unquote(text.substr(0, equals)), wantedKey))
      return std::string(Unquote(text.substr(equals + 1)));
  }
  return fallback;
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback) {
  return ReadProfileString(WinIniPath(), section, key, fallback);
}

}  // namespace vm::sys
