// The engine's path operations. Paths are single-byte texts whose separators are ":", "/" and
// backslash; a name written for Windows keeps its backslashes here and is mapped only when a
// file is opened.
#pragma once

#include <string>

namespace vm {

inline bool IsPathSeparator(char c) { return c == ':' || c == '/' || c == '\\'; }

// The length of the directory part: up to and including the last separator; 0 without one.
int PathDirLength(const char* path);

// 1 when the path starts with ":"; 0 when it starts with "/" or backslash; otherwise 0 when its
// first separator is ":" (a drive or a scheme such as "VM-TEXT:"), else 1 (also without any).
bool IsRelativePath(const char* path);

// Folds parent steps ("\..\") and current steps ("\.\") in place and answers the path. A step
// at the very end stays. A parent step never removes a drive or scheme prefix, nor a "." or ".."
// name; when it removes a first name with nothing before it, the separator after it goes too, so
// a relative path stays relative ("a\..\b" gives "b", "a\..\..\x" gives "..\x").
char* NormalizePath(char* path);
void NormalizePath(std::string& path);

// `base` followed by `path` when a base is given and the path is relative, else the path;
// normalised. No separator is added between the two.
std::string JoinPath(const char* base, const char* path);
// The same with the arguments in the engine context's other order.
std::string ResolvePath(const char* path, const char* base);

// 0 when the two joined paths name the same file up to letter case; "/" and backslash count as
// the same separator.
int ComparePaths(const char* baseA, const char* baseB, const char* pathA, const char* pathB);
// The joined path as ComparePaths sees it: normalised, backslashes as "/", upper case through
// the character table. Two paths compare equal exactly when their keys are equal, so a caller
// that compares one path with many makes its key once.
std::string PathCompareKey(const char* base, const char* path);

// FileAccess of base followed by path when a base is given and the path is relative, else of
// the path.
int FileAccessAt(const char* path, const char* base);
// 0 no such file, 1 read-only, 4 writable.
int FileAccess(const char* path);

}  // namespace vm
