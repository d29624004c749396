// The plain-text export through its export: a golden document and sheet loaded as a host would,
// the subtree at a tag, and the answers for what is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/StyleSheetCache.h"
#include "core/CountedRef.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/ExtId.h"
#include "style/StyleSheet.h"
#include "support/ScratchDir.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// The tests run the plain-text export on a sample document and sheet and compare the written file
// byte for byte. SetUp starts the engine, loads both through the engine's own loader and cache,
// and registers them as the handles a host would pass. The tests then export to one file in the
// scratch folder, or check that a refused call left no such file.
const std::string kFixtures = VM_FIXTURES_DIR "/layout/text/";

class TextExportExports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr,
                                       (kFixtures + "blocks.sgm").c_str(), nullptr);
    doc_ = engine_.Context()->GetDocLoader()->FindOrLoad(id.Get());
    ASSERT_TRUE(doc_ && doc_->Root());
    CountedRef<ExtId> sheetId = ExtId::Make(nullptr, nullptr, nullptr,
                                            (kFixtures + "blocks.ssh").c_str(), nullptr);
    StyleSheet* sheet = engine_.Context()->GetStyleSheetCache()->Get(sheetId.Get());
    ASSERT_NE(sheet, nullptr);
    hdoc_ = Handles().RegisterDoc(doc_.Get());
    hssh_ = Handles().RegisterSsh(sheet);
  }
  // Gives the handles back while doc_ still holds the document they refer to.
  void TearDown() override {
    Handles().Unlock(hssh_);
    Handles().RemoveDocumentHandles(doc_.Get());
  }
  HandleRegistry& Handles() { return engine_.Context()->Handles(); }
  std::string Out() { return engine_.Scratch() / "out.txt"; }

  // Declared before doc_ and therefore destroyed after it, so the document is let go while the
  // engine still exists.
  test::TestEngine engine_;
  CountedRef<SgmlDoc> doc_;
  uint32_t hdoc_ = 0;
  uint32_t hssh_ = 0;
};

TEST_F(TextExportExports, ADocumentWritesItsGoldenText) {
  ASSERT_EQ(VmExportText(hdoc_, 0, hssh_, Out().c_str()), 1);
  EXPECT_EQ(test::ReadWholeFile(Out()), test::ReadWholeFile(kFixtures + "blocks.txt"));
}

TEST_F(TextExportExports, ATagWritesItsSubtreeWhateverTheDocumentHandle) {
  ElemNode* second = doc_->Root()->FirstChild()->NextSibling();
  ASSERT_NE(second, nullptr);
  uint32_t htag = Handles().RegisterTag(doc_.Get(), second);
  // The document word is 0: the tag alone is enough to find the document and the subtree.
  ASSERT_EQ(VmExportText(0, htag, hssh_, Out().c_str()), 1);
  EXPECT_EQ(test::ReadWholeFile(Out()), "\r\n\r\nsecond");
}

// Handles of the wrong kind are refused like missing ones. The file is looked for after each case,
// so a call that creates it before checking its arguments would be caught.
TEST_F(TextExportExports, MissingPiecesWriteNothing) {
  const std::string out = Out();
  struct Case {
    const char* what;
    VmWord doc, ssh;
    const char* file;
  } cases[] = {
      {"no document", 0, hssh_, out.c_str()},
      {"a sheet handle as the document", hssh_, hssh_, out.c_str()},
      {"no sheet", hdoc_, 0, out.c_str()},
      {"a document handle as the sheet", hdoc_, hdoc_, out.c_str()},
      {"no file name", hdoc_, hssh_, nullptr},
      {"a folder that is not there", hdoc_, hssh_, "/nonexistent-folder/out.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VmExportText(c.doc, 0, c.ssh, c.file), 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
  }
}

}  // namespace
}  // namespace vm
