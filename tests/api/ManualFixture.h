// An engine whose home is a scratch copy of the manual fixtures (tests/fixtures/api/): its
// catalog and ENTITYRC are the fixtures', so tests may rewrite any file there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "support/TestEngine.h"

namespace vm::test {

class ManualFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(VM_FIXTURES_DIR "/api")) {
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), Home() + entry.path().filename().string());
    }
    for (const char* dtd : {"stylesheet.dtd", "navigator.dtd"})
      fs::copy_file(std::string(VM_BIN_DIR "/catalog/") + dtd, Home() + dtd);
    StartArgs args;
    args.catalogFile = "catalog";
    args.entityRcFile = "entityrc";
    ASSERT_NE(engine_.Start(args), 0);
  }

  // The engine home, ending with a separator.
  std::string Home() const { return engine_.Prog(); }
  HandleRegistry& Handles() { return engine_.Context()->Handles(); }
  SgmlDoc* Doc(VmWord hdoc) { return Handles().LookupDocHandle(HandleFromWord(hdoc)); }
  VmWord LoadManual() {
    return VmLoadDoc((Home() + "manual.sgm").c_str(), nullptr, 0, nullptr, 0);
  }
  // The documents the engine has loaded, front first.
  std::vector<SgmlDoc*> LoadedDocs() {
    std::vector<SgmlDoc*> docs;
    for (OwnerListItem* item = engine_.Context()->GetDocLoader()->First(); item;
         item = item->Next())
      docs.push_back(static_cast<SgmlDoc*>(static_cast<EntityResource*>(item)));
    return docs;
  }

  TestEngine engine_;
};

}  // namespace vm::test
