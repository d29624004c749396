// Fuzz targets of the style-sheet and navigator files: the input is a document parsed with the
// project's DTDs, read, written, read and written again, and read and written a third time;
// the third text must equal the second (a save of an unchanged file changes nothing).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/MemInStream.h"
#include "sgml/resources/OutSink.h"
#include "sgml/resources/StorageName.h"
#include "style/Navigator.h"
#include "style/StyleSheet.h"

namespace vm::fuzz {
namespace {

const std::string kSheetDtd = VM_DATA_DIR "/catalog/stylesheet.dtd";
const std::string kNavDtd = VM_DATA_DIR "/catalog/navigator.dtd";

// Opens the two DTDs and, as every fuzz context, the input; nothing else.
class SheetFuzzContext : public FuzzContext {
 public:
  using FuzzContext::FuzzContext;
  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override {
    std::string name = path ? std::string(path) : entity ? entity->GetPath().value_or("") : "";
    if (name == kSheetDtd || name == kNavDtd) return EngineContext::OpenInput(entity, path);
    return FuzzContext::OpenInput(entity, path);
  }
};

// The project catalog's four entries.
class ProjectDtds : public EntityResolver {
 public:
  CountedRef<StorageName> ResolvePublic(const char* publicId, int) override {
    if (!publicId) return nullptr;
    if (ExtIdNormalized("-//Merok Information AB//DTD Stylesheet v2.00//EN") == publicId)
      return StorageName::FromText(kSheetDtd.c_str(), nullptr);
    if (ExtIdNormalized("-//Merok Information AB//DTD Navigator v2.00//EN") == publicId)
      return StorageName::FromText(kNavDtd.c_str(), nullptr);
    return nullptr;
  }
  CountedRef<StorageName> ResolveEntity(const char*, int, int) override { return nullptr; }
  CountedRef<StorageName> ResolveDoctype(const char* name, int) override {
    if (name && std::strcmp(name, "STYLESHEET") == 0)
      return StorageName::FromText(kSheetDtd.c_str(), nullptr);
    if (name && std::strcmp(name, "TOC-DEF") == 0)
      return StorageName::FromText(kNavDtd.c_str(), nullptr);
    return nullptr;
  }
};

int Accept(const VmParseRecord*, VmWord) { return 1; }

class StringSink : public OutSink {
 public:
  void PutChar(uint8_t byte) override { text.push_back(static_cast<char>(byte)); }
  int64_t Tell() override { return static_cast<int64_t>(text.size()); }
  bool IsOpen() override { return true; }
  std::string text;
};

// Parses the text and writes what the reader made of it.
template <typename Object>
std::string ReadAndWrite(const char* data, size_t size) {
  ProjectDtds resolver;
  HostSgmlParser parser(Accept, 0, &resolver, nullptr, nullptr, nullptr);
  parser.ParseDocStream(std::make_unique<MemInStream>(data, size), false);
  StringSink sink;
  if (SgmlDoc* doc = parser.Document()) {
    CountedRef<Object> object = MakeCounted<Object>(doc);
    object->Write(&sink);
  }
  return sink.text;
}

template <typename Object>
int RoundTrip(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SheetFuzzContext context(data, size);
  std::string first = ReadAndWrite<Object>(reinterpret_cast<const char*>(data), size);
  std::string second = ReadAndWrite<Object>(first.data(), first.size());
  std::string third = ReadAndWrite<Object>(second.data(), second.size());
  if (third != second) {
    // The texts show where the saves differ.
    std::fprintf(stderr, "FIRST\n%s\nSECOND\n%s\nTHIRD\n%s\n", first.c_str(), second.c_str(),
                 third.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace

int FuzzStyleSheet(const uint8_t* data, size_t size) {
  return RoundTrip<StyleSheet>(data, size);
}

int FuzzNavigator(const uint8_t* data, size_t size) { return RoundTrip<Navigator>(data, size); }

}  // namespace vm::fuzz
