// The plain-text export in a started engine: the host's texts for generated text, and VISIBLE
// Query decided without the host.
#include <gtest/gtest.h>

#include <string>

#include "context/HandleRegistry.h"
#include "layout/NumberingState.h"
#include "layout/TextExporter.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "style/Style.h"
#include "style/StyleSheet.h"
#include "support/DocBuilder.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

class TextExportHostTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.Start(); }
  // Runs before the members are destroyed, so engine_ is still there while the document and then
  // the DTD it was built with are released. doc_ stays null in a test that never calls Build.
  void TearDown() override {
    if (doc_) doc_->Release();
    dtd_->Release();
  }
  // One call for each test: doc_ is overwritten without releasing an earlier document. The entity
  // is added before BuildDoc runs, so that {ENT:logo} in a description has something to refer to.
  void Build(const char* description) {
    doc_ = new SgmlDoc;
    Notation* gif = dtd_->AddNotation(MakeCounted<Notation>("GIF"));
    auto* entity = new ExternalEntity(nullptr, nullptr, "logo", "logo.gif", nullptr,
                                      kExtGeneralEntity);
    entity->SetType(kReservedNdata);
    entity->SetNotation(gif);
    doc_->AddEntity(entity);
    test::BuildDoc(*dtd_, *doc_, description);
  }
  // The bytes come back exactly as written, so expected texts spell out each CR LF.
  std::string Export() {
    std::string path = engine_.Scratch() / "out.txt";
    EXPECT_EQ(ExportPlainText(*doc_, nullptr, *sheet_, path.c_str()), 1);
    return test::ReadWholeFile(path);
  }
  HandleRegistry& Handles() { return engine_.Context()->Handles(); }

  test::TestEngine engine_;
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = nullptr;
  CountedRef<StyleSheet> sheet_ = MakeCounted<StyleSheet>();
};

// P asks for two keys and the reference to logo for one, which makes two element events and one
// entity event. DOC has no style and asks for nothing.
TEST_F(TextExportHostTest, GeneratedTextAsksTheHostWithALiveHandle) {
  sheet_->AddStyle(new Style("P"))->SetBeforeText("\\gen(lent)\\gen(own)|");
  sheet_->AddStyle(new Style("#logo"))->SetBeforeText("<\\gen(own)>");
  // The answers are handed over as addresses, so the texts must outlive the callback. The returned
  // text is also recognized by its address, not by its characters.
  static const char kLent[] = "L";
  static const char kOwn[] = "O";
  bool liveDuringEvent = true;
  // One function serves both events: event.a carries the handle and event.b the address of the
  // request record. The handle is looked up during the call because it no longer resolves once the
  // event is over.
  auto answer = [&](const test::RecordedEvent& event) -> VmWord {
    auto* record = reinterpret_cast<VmTextRequestRecord*>(event.b);
    std::string key = reinterpret_cast<const char*>(record->key);
    if (event.event == VM_EV_ELEMENT_TEXT)
      liveDuringEvent = liveDuringEvent && Handles().LookupTagHandle(event.a) != nullptr;
    else
      liveDuringEvent = liveDuringEvent && Handles().LookupEntHandle(event.a) != nullptr;
    if (key == "lent") {
      // Set for the lent text only, so exactly one VM_EV_TEXT_RETURNED is expected although three
      // texts are supplied.
      record->giveBack = 1;
      return reinterpret_cast<VmWord>(kLent);
    }
    return reinterpret_cast<VmWord>(kOwn);
  };
  engine_.Listen(VM_EV_ELEMENT_TEXT, answer);
  engine_.Listen(VM_EV_ENTITY_TEXT, answer);
  engine_.Listen(VM_EV_TEXT_RETURNED);
  Build("<DOC><P>a{ENT:logo}b</P></DOC>");
  EXPECT_EQ(Export(), "\r\n\r\nLO|a\r\n\r\n<O>\r\n\r\nb");
  EXPECT_TRUE(liveDuringEvent);
  auto elementEvents = engine_.EventsOf(VM_EV_ELEMENT_TEXT);
  auto entityEvents = engine_.EventsOf(VM_EV_ENTITY_TEXT);
  ASSERT_EQ(elementEvents.size(), 2u);
  ASSERT_EQ(entityEvents.size(), 1u);
  EXPECT_EQ(elementEvents[0].object, 0u);
  // Unlocked after each event.
  EXPECT_EQ(Handles().LookupTagHandle(elementEvents[0].a), nullptr);
  EXPECT_EQ(Handles().LookupEntHandle(entityEvents[0].a), nullptr);
  auto returned = engine_.EventsOf(VM_EV_TEXT_RETURNED);
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(returned[0].a, reinterpret_cast<VmWord>(kLent));
}

TEST_F(TextExportHostTest, QueryIsHiddenWithoutAskingTheHost) {
  Style* item = sheet_->AddStyle(new Style("ITEM"));
  item->SetNumbering(NumberingState::kLinear);
  item->SetBreakBefore(Format::kBreakBefore);
  sheet_->AddStyle(new Style("SEC"))->SetVisible(Format::kVisibleQuery);
  engine_.Listen(VM_EV_ELEMENT_VISIBILITY);
  Build("<DOC><ITEM>a</ITEM><SEC><ITEM>b</ITEM></SEC><ITEM>c</ITEM></DOC>");
  // The hidden ITEM still takes number 2, so the visible one after it shows 3. Neither the text of
  // SEC nor a break for it is written.
  EXPECT_EQ(Export(), "\r\n\r\n1. a\r\n\r\n3. c");
  EXPECT_TRUE(engine_.EventsOf(VM_EV_ELEMENT_VISIBILITY).empty());
}

}  // namespace
}  // namespace vm
