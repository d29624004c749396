// Relative file names for the files the engine writes.
#include "sgml/resources/PathMakeRelative.h"

#include "core/PathOps.h"

namespace vm {

std::string PathMakeRelative(const char* dirA, const char* fileA, const char* dirB,
                             const char* fileB) {
  std::string pathA = ResolvePath(fileA, dirA);
  std::string pathB = ResolvePath(fileB, dirB);
  size_t folderLength = static_cast<size_t>(PathDirLength(pathB.c_str()));
  if (folderLength > 0 && pathA.compare(0, folderLength, pathB, 0, folderLength) == 0) {
    return pathA.substr(folderLength);
  }
  return pathA;
}

}  // namespace vm
