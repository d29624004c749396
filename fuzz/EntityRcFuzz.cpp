// Fuzz target of the ENTITYRC reader: reads the input as an ENTITYRC file whose includes read
// the input again, asks it about a document type, writes it into a null stream, and reloads it.
#include <memory>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "core/ByteStream.h"
#include "core/OutFile.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/ExtId.h"

namespace vm::fuzz {
namespace {

void Probe(EntityRc& file) {
  CountedRef<ExtId> docType =
      ExtId::Make(nullptr, nullptr, nullptr, "/fuzz/book.dtd", "-//X//DTD BOOK//EN");
  StyleSpecList specs;
  file.GetStyleSpecs(*docType, specs, true);
  file.FindDocTitle("-//X//DTD BOOK//EN");
  file.FindVerbatim("-//A//DTD ARTICLE//EN");
  file.IncludesPath("/fuzz/other");
  OutFile out(std::make_unique<ByteStream>(), true);
  file.Write(&out);
}

}  // namespace

int FuzzEntityRc(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  CountedRef<EntityRc> file = EntityRcs().Load(nullptr, "/fuzz/entityrc");
  Probe(*file);
  EntityRcs().ReloadAll();
  Probe(*file);
  return 0;
}

}  // namespace vm::fuzz
