// Fuzz target of extended pointers: the input is evaluated as a pointer from every place of a
// fixed document (nodes and text gaps), with that place's node as here and the root as ditto.
#include <string>

#include "FuzzTargets.h"
#include "LinkFuzzDoc.h"
#include "web/TeiPointer.h"
#include "web/TreeCursor.h"

namespace vm::fuzz {

int FuzzTeiPointer(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SgmlDoc* doc = LinkFuzzDoc();
  if (!doc) return 0;
  const std::string pointer(reinterpret_cast<const char*>(data), size);
  const TreeCursor root(doc, nullptr);
  TreeCursor place(doc, nullptr);
  do {
    TreeCursor moved(place);
    if (EvalTeiPointer(moved, pointer.c_str(), place.Current(), &root)) {
      int64_t start = 0, end = 0;
      moved.GetRange(start, end);
      if (start > end || end > doc->TextLength()) __builtin_trap();
    }
  } while (place.MoveNextInDocument());
  return 0;
}

}  // namespace vm::fuzz
