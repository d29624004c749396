/*
 * Parses a fixed book document from memory on first use and keeps it for later calls. The
 * reference lookup goes through the same cached document, then walks its tree anew each time.
 */
#include "StyleFuzzDoc.h"

#include "FuzzDocument.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm::fuzz {
namespace {

constexpr char kDocument[] =
    "<!DOCTYPE BOOK [\n"
    "<!ELEMENT BOOK - - (TITLE, SEC*)>\n"
    "<!ELEMENT SEC - - (TITLE, (P|NOTE)*)>\n"
    "<!ELEMENT (TITLE|P|NOTE) - - (#PCDATA)>\n"
    "<!ATTLIST SEC ID ID #IMPLIED LANG CDATA \"en\">\n"
    "<!ATTLIST P TYPE CDATA #IMPLIED ID ID #IMPLIED>\n"
    "<!ATTLIST NOTE TYPE CDATA \"info\">\n"
    "<!NOTATION CGM SYSTEM \"cgm\">\n"
    "<!ATTLIST #NOTATION CGM SCALE CDATA \"100\" ROTATE CDATA #IMPLIED>\n"
    "<!ENTITY fig SYSTEM \"fig.cgm\" NDATA CGM [SCALE=50]>\n"
    "]>\n"
    "<BOOK><TITLE>T</TITLE><SEC ID=s1><TITLE>S</TITLE><P TYPE=warning ID=p1>a &fig; b</P>"
    "<NOTE>n</NOTE><P>c</P></SEC><SEC LANG=fr><TITLE>U</TITLE></SEC></BOOK>\n";

// Depth-first in document order: a node is tested before its children, and those before its next
// sibling. Here the walk passes the titles and ends at &fig; inside the first P.
ElemNode* FindRef(ElemNode* node) {
  for (; node; node = node->NextSibling()) {
    if (node->GetEntity()) return node;
    if (ElemNode* found = FindRef(node->FirstChild())) return found;
  }
  return nullptr;
}

}  // namespace

// The static is initialized once, so a null result is kept too and never retried.
SgmlDoc* StyleFuzzDoc() {
  static SgmlDoc* doc = ParseFuzzDocument(kDocument, sizeof kDocument - 1, "/fuzz/style.sgm");
  return doc;
}

ElemNode* StyleFuzzRefNode() {
  SgmlDoc* doc = StyleFuzzDoc();
  return doc ? FindRef(doc->Root()) : nullptr;
}

}  // namespace vm::fuzz
