// Fuzz target of the query language: the first byte is the search flags, the rest the query,
// run over a small document parsed once from the text below.
#include <string>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"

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

int Accept(const VmParseRecord*, VmWord) { return 1; }

// The document and the context whose block cache holds its text live for the process.
SgmlDoc* Document() {
  static SgmlDoc* doc = [] {
    static auto* context = new FuzzContext(reinterpret_cast<const uint8_t*>(kDocument),
                                           sizeof kDocument - 1);
    (void)context;
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, "/fuzz/book.sgm", nullptr, 0);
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
