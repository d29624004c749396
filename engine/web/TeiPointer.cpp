// TEI extended pointers: the evaluation comes with the locations of link targets.
#include "web/TeiPointer.h"

namespace vm {

bool EvalTeiPointer(TreeCursor&, const char*, ElemNode*, const TreeCursor*) { return false; }

}  // namespace vm
