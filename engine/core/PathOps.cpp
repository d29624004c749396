// Path folding, joining and comparison.
#include "core/PathOps.h"

#include <cstring>

#include "core/CharTable.h"
#include "core/FileStream.h"
#include "core/StrRoutines.h"

namespace vm {

int PathDirLength(const char* path) {
  int length = 0;
  for (int i = 0; path[i] != '\0'; ++i) {
    if (IsPathSeparator(path[i])) length = i + 1;
  }
  return length;
}

bool IsRelativePath(const char* path) {
  if (path[0] == ':') return true;
  if (path[0] == '/' || path[0] == '\\') return false;
  for (const char* p = path; *p != '\0'; ++p) {
    if (IsPathSeparator(*p)) return *p != ':';
  }
  return true;
}

namespace {

// Folds a parent step whose leading separator is at `in`, with `out` bytes already written to
// `path`. Answers the new output length and sets `skip` to the input bytes consumed (the
// separator and the two dots, plus the second separator when it must not be copied); answers -1
// when the step is to be copied as it stands.
int FoldParentStep(const char* path, int out, int& skip) {
  int sep = out - 1;
  while (sep >= 0 && !IsPathSeparator(path[sep])) --sep;
  // The name the step removes: from after that separator to the output's end.
  int nameStart = sep + 1;
  std::string_view name(path + nameStart, static_cast<size_t>(out - nameStart));
  if (name == "." || name == "..") return -1;
  skip = 3;
  if (sep >= 0 && path[sep] != ':') return sep;  // the separator after the step is copied next
  // At the start or right after a drive or scheme prefix (which stays): a removed name takes the
  // following separator with it, so the path does not become rooted.
  if (!name.empty()) skip = 4;
  return nameStart;
}

}  // namespace

char* NormalizePath(char* path) {
  int out = 0;
  int in = 0;
  while (path[in] != '\0') {
    char c = path[in];
    // A step starts with "/" or backslash; one starting with ":" would eat a drive or scheme.
    if ((c == '/' || c == '\\') && path[in + 1] == '.') {
      if (path[in + 2] == '.' && IsPathSeparator(path[in + 3])) {
        int skip;
        int folded = FoldParentStep(path, out, skip);
        if (folded >= 0) {
          out = folded;
          in += skip;
          continue;
        }
      } else if (IsPathSeparator(path[in + 2])) {
        in += 2;
        continue;
      }
    }
    path[out++] = path[in++];
  }
  path[out] = '\0';
  return path;
}

void NormalizePath(std::string& path) {
  NormalizePath(path.data());
  path.resize(std::strlen(path.c_str()));
}

std::string JoinPath(const char* base, const char* path) {
  std::string joined;
  if (base != nullptr && IsRelativePath(path)) joined = base;
  joined += path;
  NormalizePath(joined);
  return joined;
}

std::string ResolvePath(const char* path, const char* base) { return JoinPath(base, path); }

int ComparePaths(const char* baseA, const char* baseB, const char* pathA, const char* pathB) {
  std::string a = JoinPath(baseA, pathA);
  std::string b = JoinPath(baseB, pathB);
  for (std::string* joined : {&a, &b}) {
    for (char& c : *joined) {
      if (c == '\\') c = '/';
    }
  }
  return StrCmpI(a.c_str(), b.c_str());
}

std::string PathCompareKey(const char* base, const char* path) {
  std::string key = JoinPath(base, path);
  for (char& c : key) {
    c = c == '\\' ? '/' : static_cast<char>(CharToUpper(static_cast<unsigned char>(c)));
  }
  return key;
}

int FileAccessAt(const char* path, const char* base) {
  if (base == nullptr || !IsRelativePath(path)) return FileAccess(path);
  return FileAccess((std::string(base) + path).c_str());
}

int FileAccess(const char* path) { return FileAccessMode(path); }

}  // namespace vm
