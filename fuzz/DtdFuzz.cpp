// Fuzz target of the SGML parser's DTD and prolog reading: reads the input as a DTD on its own,
// then as a document's prolog; every external entity it names reads the input again.
#include <memory>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"

namespace vm::fuzz {
namespace {

int Accept(const VmParseRecord*, VmWord) { return 1; }

void Parse(bool asDocument) {
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, "/fuzz/input.dtd", nullptr, kExtDocType);
  {
    HostSgmlParser parser(Accept, 0, nullptr, nullptr, nullptr, nullptr);
    if (asDocument) parser.ParseDoc(id, false);
    else parser.ParseDtd(id, true);
  }
  id->Release();
}

}  // namespace

int FuzzDtd(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  Parse(false);
  Parse(true);
  return 0;
}

}  // namespace vm::fuzz
