// The small document the style targets evaluate on, parsed once: elements with specified and
// default attributes at several depths, and a reference to an entity with data attributes.
#pragma once

namespace vm {
class ElemNode;
class SgmlDoc;
}  // namespace vm

namespace vm::fuzz {

SgmlDoc* StyleFuzzDoc();
// The first element of the document (in document order) holding an entity reference, and that
// reference's node; none when the parse did not make one.
ElemNode* StyleFuzzRefNode();

}  // namespace vm::fuzz
