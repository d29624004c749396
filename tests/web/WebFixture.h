// A started engine that reads the project's catalog (so web files find their document type),
// with helpers that open, read and save webs of files in the web fixtures.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "context/HostContext.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/ExtId.h"
#include "support/TestEngine.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"
#include "web/WebList.h"
#include "web/WebWriter.h"

namespace vm::test {

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WebFixture : public ::testing::Test {
 public:
  static std::string Fixture(const std::string& name) {
    return std::string(VM_FIXTURES_DIR) + "/web/webs/" + name;
  }

  void SetUp() override {
    StartArgs args;
    args.catalogFile = VM_DATA_DIR "/catalog/catalog";
    // Line ends in names and notes are kept as the project's ENTITYRC says.
    args.entityRcFile = VM_DATA_DIR "/entityrc/entityrc";
    ASSERT_NE(engine_.Start(args), 0);
  }

  // A file in the scratch folder.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = engine_.Scratch() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  CountedRef<ExtId> IdOf(const std::string& path) {
    return ExtId::Make(nullptr, nullptr, nullptr, path.c_str(), nullptr);
  }

  CountedRef<SgmlDoc> Load(const std::string& path) {
    CountedRef<ExtId> id = IdOf(path);
    return engine_.Context()->GetDocLoader()->FindOrLoad(id.Get());
  }

  WebList& Webs() { return *engine_.Context()->Webs().OpenWebs(); }

  // The web of the file, opened through the web list as the engine opens webs.
  WebImpl* Open(const std::string& path) {
    CountedRef<ExtId> id = IdOf(path);
    CountedRef<SgmlDoc> document = engine_.Context()->GetDocLoader()->FindOrLoad(id.Get());
    if (!document) return nullptr;
    return static_cast<WebImpl*>(engine_.Context()->Webs().AddWebFromDocument(document.Get(), id.Get()));
  }

  static std::string Saved(WebImpl& web) {
    std::optional<std::string> text = WebFileText(web);
    return text ? *text : std::string("<not written>");
  }

  std::vector<int> MessageNumbers() const {
    std::vector<int> numbers;
    for (const RecordedMessage& message : engine_.Messages()) numbers.push_back(message.number);
    return numbers;
  }

  TestEngine engine_;
};

}  // namespace vm::test
