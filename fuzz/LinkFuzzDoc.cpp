#include "LinkFuzzDoc.h"

#include "FuzzDocument.h"

namespace vm::fuzz {
namespace {

// Text gaps before, between and after elements, nesting, IDs, defaulted and specified
// attributes, an empty element and an entity with and without a notation.
constexpr char kDocument[] =
    "<!DOCTYPE D [\n"
    "<!ELEMENT D - - (#PCDATA|S)*>\n"
    "<!ELEMENT S - - (P+)>\n"
    "<!ELEMENT P - - (#PCDATA|P|B|E)*>\n"
    "<!ELEMENT B - - (#PCDATA)>\n"
    "<!ELEMENT E - O EMPTY>\n"
    "<!ATTLIST S id ID #IMPLIED role CDATA \"main\">\n"
    "<!ATTLIST P id ID #IMPLIED n NUMBER #IMPLIED kind (a|b) b>\n"
    "<!NOTATION gif SYSTEM \"gif\">\n"
    "<!ENTITY pic SYSTEM \"/fuzz/pic.gif\" NDATA gif>\n"
    "<!ENTITY other SYSTEM \"/fuzz/other.sgm\">\n"
    "]>\n"
    "<D>lead<S id=s1><P n=1>one two three four five</P><P kind=a>x<B>b</B>y<E><P id=inner>deep"
    "</P></P></S><S role=side><P>z</P></S>tail</D>\n";

}  // namespace

SgmlDoc* LinkFuzzDoc() {
  static SgmlDoc* doc = ParseFuzzDocument(kDocument, sizeof kDocument - 1, "/fuzz/links.sgm");
  return doc;
}

}  // namespace vm::fuzz
