// Following an element's own extended pointers: DOC names the target document's entity (else the
// element's own document), FROM is a pointer from the target's root (with the element as the
// here node when it is in that document) and TO, from the FROM result, gives the end.
#pragma once

namespace vm {

class ElemNode;
class LayoutView;
class SgmlDoc;

// Shows the place the element's pointers give, in the view when one is given, else through the
// context. Without FROM the target document is shown from its start; a pointer that does not
// evaluate, or a target that does not load, shows nothing. True when something was shown.
bool FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element);

}  // namespace vm
