// Location ladders: the text that names a place in a document's tree from its nearest element
// with an ID (else the root), as "ID(intro) CHILD (3) (1)" or "ROOT CHILD (2)", and following
// link-location texts back to a place.
#pragma once

#include <cstdint>
#include <string>

namespace vm {

class ElemNode;
class SgmlDoc;

// Appends the ladder of the node: its nearest element with an ID value (the node itself first),
// else "ROOT", then " CHILD" and the position number of each node on the path below that top.
void LadderWriteStart(std::string& out, const ElemNode* node);
// Appends the ladder of the text gap that starts at the position: the ladder of the innermost
// element holding it, then the gap's position number among that element's places. Nothing for
// a position outside the root.
void LadderForPosition(std::string& out, const SgmlDoc& document, int64_t position);

// Follows a link-location text ("DOC name", "ID name", "TREE (n ...)", "DATA (first [count])",
// "FIG name x y w h zoom", "TEI pointer") from the node of the document (none: its root) and
// shows the target through the web host; 1 when a target was shown, 0 (and nothing shown) when
// the text cannot be followed. Words longer than 511 characters are refused.
int FollowLocationLadder(SgmlDoc* document, ElemNode* node, const char* location);

}  // namespace vm
