// Names a written declaration can hold.
#include "sgml/model/DeclarableName.h"

#include <algorithm>

#include "sgml/model/SgmlTables.h"

namespace vm {

// Rejects by length and "--" first, then looks up each byte in the upper-case name map, where zero
// means not allowed.
bool IsDeclarableName(std::string_view name) {
  constexpr size_t kLongestName = 4096;
  if (name.empty() || name.size() > kLongestName || name.find("--") != std::string_view::npos) return false;
  const unsigned char* map = SgmlTables::UpperNameMap();
  // The cast keeps bytes above 127 from becoming negative indexes.
  return std::all_of(name.begin(), name.end(),
                     [map](char c) { return map[static_cast<unsigned char>(c)] != 0; });
}

}  // namespace vm
