// TEI extended pointers evaluated on a tree cursor.
#pragma once

namespace vm {

class ElemNode;
class TreeCursor;

// Moves the cursor by the pointer text, with the here node and the ditto cursor (none: no such
// place); false when the pointer does not evaluate, after which the cursor may have moved part
// way, so callers evaluate on a copy. Not built yet: answers false without moving.
bool EvalTeiPointer(TreeCursor& cursor, const char* pointer, ElemNode* here,
                    const TreeCursor* ditto);

}  // namespace vm
