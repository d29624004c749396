// Builds documents for tests through the model's own calls, from a compact description:
//
//   <BOOK><TITLE>Hello</TITLE><CHAP ID=c1 N="a b">Text{LF}more</CHAP></BOOK>
//
// "<NAME attr=value ...>" starts an element (a value may be quoted), "</NAME>" or "</>" ends
// the innermost one; attribute names are folded to upper case; other bytes are text. Braces make
// marks: {LF} and {TAB} (a blank in the text and a kind-1 or kind-2 mark), {PI:text} (the text with a kind-6 mark over it) and
// {P7:text}, {P8:text}, {P9:text} (processing instructions of the prolog, whose texts follow the
// instance text), {ENT:name} (a reference to the document's external entity of that name: a
// placeholder byte, an entity-reference node whose type is "#" and the notation's name, and a kind-4 mark). Attributes
// use the type's definition of the name, else a CDATA #IMPLIED one; a value of an ID definition
// makes an ID element, and HYTIME=HOTSPOT a hotspot element (its ID, or "%").
#pragma once

#include <string>
#include <string_view>

namespace vm {
class Dtd;
class ElemNode;
class SgmlDoc;
}  // namespace vm

namespace vm::test {

// Gives the document a text store and an ID index when it has none, builds the tree and marks
// and ends the build. Answers the root.
ElemNode* BuildDoc(Dtd& dtd, SgmlDoc& doc, std::string_view description);

// An element tree as text: "NAME[start,end](children...)" in document order, with "#id" after
// the range for ID elements; used to compare trees before and after an operation.
std::string DumpTree(const ElemNode* root);
// The document's text (display form) and marks as "kind@position-end" in order.
std::string DumpText(const SgmlDoc& doc);
std::string DumpMarks(const SgmlDoc& doc);
// The attribute values of every element from node on, in document order: "P C=x N=Y; ".
std::string DumpValues(const ElemNode* node);

}  // namespace vm::test
