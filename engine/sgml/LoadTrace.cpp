// Stand-in loaders' load trace.
#include "sgml/LoadTrace.h"

namespace vm {

std::vector<std::string>& LoadTrace() {
  static std::vector<std::string> trace;
  return trace;
}

}  // namespace vm
