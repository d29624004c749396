// Sheet documents parsed with the project's DTDs, for the sheet targets.
#include "SheetFuzzText.h"

#include <cstring>

#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/MemInStream.h"
#include "sgml/resources/StorageName.h"

namespace vm::fuzz {
namespace {

// These three paths serve twice: the resolver below hands them out as storage names, and
// SheetFuzzContext::OpenInput compares requested names with them.
const std::string kSheetDtd = VM_DATA_DIR "/catalog/stylesheet.dtd";
const std::string kNavDtd = VM_DATA_DIR "/catalog/navigator.dtd";
const std::string kWebDtd = VM_DATA_DIR "/catalog/web.dtd";

// The project catalog's entries.
class ProjectDtds : public EntityResolver {
 public:
  // Only the literal side is normalized, so publicId must arrive already normalized or nothing
  // matches.
  CountedRef<StorageName> ResolvePublic(const char* publicId, int) override {
    if (!publicId) return nullptr;
    if (ExtIdNormalized("-//Merok Information AB//DTD Stylesheet v2.00//EN") == publicId)
      return StorageName::FromText(kSheetDtd.c_str(), nullptr);
    if (ExtIdNormalized("-//Merok Information AB//DTD Navigator v2.00//EN") == publicId)
      return StorageName::FromText(kNavDtd.c_str(), nullptr);
    if (ExtIdNormalized("-//Merok Information AB//DTD Web v2.00//EN") == publicId)
      return StorageName::FromText(kWebDtd.c_str(), nullptr);
    return nullptr;
  }
  CountedRef<StorageName> ResolveEntity(const char*, int, int) override { return nullptr; }
  // The comparison is case-sensitive: "WEB" finds its DTD, "web" gives null.
  CountedRef<StorageName> ResolveDoctype(const char* name, int) override {
    if (name && std::strcmp(name, "STYLESHEET") == 0)
      return StorageName::FromText(kSheetDtd.c_str(), nullptr);
    if (name && std::strcmp(name, "TOC-DEF") == 0)
      return StorageName::FromText(kNavDtd.c_str(), nullptr);
    if (name && std::strcmp(name, "WEB") == 0) return StorageName::FromText(kWebDtd.c_str(), nullptr);
    return nullptr;
  }
};

// Answers 1 to each record; the result is taken from parser.Document() instead.
int Accept(const VmParseRecord*, VmWord) { return 1; }

}  // namespace

// Opens the project's DTDs and, as every fuzz context, the input; nothing else.
std::unique_ptr<InStream> SheetFuzzContext::OpenInput(ExtId* entity, const char* path) {
  // A given path wins over the entity; with neither, or an entity without a path, the name is
  // empty and falls through to FuzzContext.
  std::string name = path ? std::string(path) : entity ? entity->GetPath().value_or("") : "";
  // Calling EngineContext directly bypasses FuzzContext's override. The match is on exact text, so
  // a DTD path spelled differently goes to FuzzContext.
  if (name == kSheetDtd || name == kNavDtd || name == kWebDtd) return EngineContext::OpenInput(entity, path);
  return FuzzContext::OpenInput(entity, path);
}

void ParseSheetDocument(const char* data, size_t size, const std::function<void(SgmlDoc*)>& use,
                        bool* failed) {
  // Declared before entityRc and parser, so it is destroyed after them; entityRc is given its
  // address.
  ProjectDtds resolver;
  // The project's ENTITYRC entry for webs, over the DTDs.
  static constexpr char kWebEntityRc[] = "PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\"\n"
                                         "\tVERBATIM \"NOTE\"\n";
  CountedRef<EntityRc> entityRc = MakeCounted<EntityRc>(&resolver, "/fuzz-entityrc");
  // The size leaves out the literal's terminating zero byte.
  MemInStream rcText(kWebEntityRc, sizeof kWebEntityRc - 1);
  entityRc->Parse(rcText);
  HostSgmlParser parser(Accept, 0, entityRc.Get(), entityRc.Get(), nullptr, nullptr);
  parser.ParseDocStream(std::make_unique<MemInStream>(data, size), false);
  // Set before the callback runs, so `use` can already read it.
  if (failed) *failed = parser.StopFlag();
  // Called even when the document is null, so callbacks must check; the parser is destroyed on
  // return.
  use(parser.Document());
}

}  // namespace vm::fuzz
