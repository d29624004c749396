#include "StyleFuzzDoc.h"

#include "FuzzContext.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"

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

int Accept(const VmParseRecord*, VmWord) { return 1; }

ElemNode* FindRef(ElemNode* node) {
  for (; node; node = node->NextSibling()) {
    if (node->GetEntity()) return node;
    if (ElemNode* found = FindRef(node->FirstChild())) return found;
  }
  return nullptr;
}

}  // namespace

// The document and the context whose block cache holds its text live for the process.
SgmlDoc* StyleFuzzDoc() {
  static SgmlDoc* doc = [] {
    static auto* context = new FuzzContext(reinterpret_cast<const uint8_t*>(kDocument),
                                           sizeof kDocument - 1);
    (void)context;
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, "/fuzz/style.sgm", nullptr, 0);
    SgmlDoc* parsed;
    {
      HostSgmlParser parser(Accept, 0, nullptr, nullptr, nullptr, nullptr);
      parser.ParseDoc(id, false);
      parsed = parser.Document();
      if (parsed) parsed->AddRef();
    }
    id->Release();
    return parsed;
  }();
  return doc;
}

ElemNode* StyleFuzzRefNode() {
  SgmlDoc* doc = StyleFuzzDoc();
  return doc ? FindRef(doc->Root()) : nullptr;
}

}  // namespace vm::fuzz
