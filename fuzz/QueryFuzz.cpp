// Fuzz target of the query language: the first byte is the search flags, the rest the query,
// run over a small document parsed once from the text below.
#include <string>

#include "FuzzDocument.h"
#include "FuzzTargets.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "sgml/model/SgmlDoc.h"

namespace vm::fuzz {
namespace {

constexpr char kDocument[] =
    "<!DOCTYPE BOOK [\n"
    "<!ELEMENT BOOK - - (TITLE, (P|H1|SEC)*)>\n"
    "<!ELEMENT SEC - - (TITLE, (P|H1)*)>\n"
    "<!ELEMENT (TITLE|P|H1) - - (#PCDATA|B)*>\n"
    "<!ELEMENT B - - (#PCDATA)>\n"
    "<!ATTLIST P ROLE CDATA \"body\" CLASS CDATA #IMPLIED>\n"
    "<!ATTLIST H1 CLASS CDATA #IMPLIED>\n"
    "]>\n"
    "<BOOK><TITLE>The engine</TITLE><P CLASS=note>An engine: colour and color.</P>"
    "<H1 CLASS=\"\">cat <B>s</B> concatenate</H1>"
    "<SEC><TITLE>a b</TITLE><P ROLE=x>a and b or c aaaa</P></SEC></BOOK>\n";

SgmlDoc* Document() {
  static SgmlDoc* doc = ParseFuzzDocument(kDocument, sizeof kDocument - 1, "/fuzz/book.sgm");
  return doc;
}

}  // namespace

int FuzzQuery(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SgmlDoc* doc = Document();
  if (!doc || size == 0) return 0;
  const std::string query(reinterpret_cast<const char*>(data) + 1, size - 1);
  RangeList hits;
  SearchDoc(query.c_str(), *doc, nullptr, hits, data[0]);
  return 0;
}

}  // namespace vm::fuzz
