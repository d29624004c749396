// Windows-style name mapping: separators, virtual and drive names, case-blind lookup.
#include "sys/PathMapping.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace vm::sys {
namespace {

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool StartsWithFolded(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && EqualFolded(name.substr(0, prefix.size()), prefix);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The entry of `folder` equal to `component` without regard to the case of A-Z; the first in
// byte order when there are several (readdir order is arbitrary, so it cannot decide). Empty
// when there is none or the folder cannot be read.
std::string FindFolded(const std::string& folder, std::string_view component) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  std::string best;
  if (!dir) return best;
  while (const dirent* entry = readdir(dir.get())) {
    std::string_view entryName(entry->d_name);
    if (!EqualFolded(entryName, component)) continue;
    if (best.empty() || entryName < std::string_view(best)) best.assign(entryName);
  }
  return best;
}

// Resolves a slash-separated name whose exact form does not exist.
std::string ResolveFolded(const std::string& path) {
  std::string result;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    result = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string_view component(path.data() + pos, end - pos);
    // The folder that holds this component, as resolved so far ("" for the working folder).
    std::string folder = result;
    if (component.empty() || component == "." || component == "..") {
      result.append(component);
    } else {
      std::string exact = folder + std::string(component);
      if (Exists(exact)) {
        result = std::move(exact);
      } else {
        std::string match = FindFolded(folder, component);
        if (match.empty()) return result + path.substr(pos);
        result = folder + match;
      }
    }
    if (end == path.size()) break;
    result += '/';
    pos = end + 1;
  }
  return result;
}

}  // namespace

bool IsVirtualName(std::string_view name) {
  return StartsWithFolded(name, "VM-TEXT:") || StartsWithFolded(name, "VM-PROC:") ||
         StartsWithFolded(name, "VM-BIN:");
}

bool IsDriveName(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  unsigned char letter = FoldAscii(static_cast<unsigned char>(name[0]));
  return letter >= 'A' && letter <= 'Z';
}

std::optional<std::string> MapFilePath(std::string_view name) {
  if (IsVirtualName(name) || IsDriveName(name)) return std::nullopt;
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || Exists(path)) return path;
  return ResolveFolded(path);
}

std::optional<std::string> JoinBelow(std::string_view folder, std::string_view name) {
  if (folder.empty() || name.empty() || name[0] == '/' || name[0] == '\\' || IsDriveName(name) ||
      IsVirtualName(name))
    return std::nullopt;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return std::nullopt;
    start = end + 1;
  }
  std::string joined(folder);
  if (joined.back() != '/') joined += '/';
  joined.append(name);
  return joined;
}

}  // namespace vm::sys
