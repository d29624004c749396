// TEI extended pointers evaluated on a tree cursor: the location terms root, here, id, child,
// descendant, ancestor, previous, next, preceding, following, token, str and ditto. Syntax
// errors show message 7, 8 or 9 once; a move that cannot be made fails without a message.
#pragma once

namespace vm {

class ElemNode;
class TreeCursor;

// Moves the cursor by the pointer text, with the here node and the ditto cursor (none: no such
// place); false when the pointer does not evaluate, after which the cursor may have moved part
// way, so callers evaluate on a copy.
bool EvalTeiPointer(TreeCursor& cursor, const char* pointer, ElemNode* here,
                    const TreeCursor* ditto);

}  // namespace vm
