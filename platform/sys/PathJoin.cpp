/*
 * Vets a name by its spelling alone, without asking the file system, before appending it to the
 * folder.
 */
#include "sys/PathJoin.h"

#include "sys/PathMapping.h"

namespace vm::sys {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasParentComponent(std::string_view name) {
  size_t start = 0;
  // For "a\.." the second round starts at 2 and finds ".."; "a..b" is one component and passes.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> JoinBelowFolder(std::string_view folder, std::string_view name) {
  if (name.empty() || IsSeparator(name.front()) || IsDriveName(name) || IsVirtualName(name) ||
      HasParentComponent(name))
    return std::nullopt;
  std::string joined(folder);
  // An empty folder gets no slash, which would make the relative name absolute.
  if (!joined.empty() && !IsSeparator(joined.back())) joined += '/';
  joined += name;
  return joined;
}

}  // namespace vm::sys
