/*
 * Parses a fixed text under a context that is never deleted and so stays current until another one
 * takes over.
 */
#include "FuzzDocument.h"

#include "FuzzContext.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"

namespace vm::fuzz {
namespace {

int Accept(const VmParseRecord*, VmWord) { return 1; }

}  // namespace

SgmlDoc* ParseFuzzDocument(const char* text, size_t length, const char* systemId) {
  new FuzzContext(reinterpret_cast<const uint8_t*>(text), length);
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, systemId, nullptr, 0);
  SgmlDoc* parsed;
  {
    HostSgmlParser parser(Accept, 0, nullptr, nullptr, nullptr, nullptr);
    parser.ParseDoc(id, false);
    parsed = parser.Document();
    // Taken while the parser still exists, so the caller gets a reference of its own.
    if (parsed) parsed->AddRef();
  }
  id->Release();
  return parsed;
}

}  // namespace vm::fuzz
