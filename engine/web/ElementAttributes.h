// The choice list of an element's attributes that the attributes dialog (or the host) shows:
// the specified attributes first, then the declared ones left unspecified.
#pragma once

namespace vm {

class ChoiceList;
class ElemNode;
class SgmlDoc;

// The caption is made from the format with the element type's name; the caller owns the list.
ChoiceList* ListElementAttributes(SgmlDoc* document, ElemNode* element,
                                  const char* captionFormat = "Attributes for <%s>");

}  // namespace vm
