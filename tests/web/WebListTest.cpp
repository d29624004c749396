// The open webs: documents loaded before or after a web index its anchors, closing a web undoes
// it all, and documents open the webs their DOCWEB instructions name.
#include <gtest/gtest.h>

#include "web/WebFixture.h"

namespace vm {
namespace {

using test::ReadWholeFile;

class WebListTest : public test::WebFixture {
 protected:
  // The links web and its document, copied to the scratch folder.
  std::string CopyLinks() {
    Write("doc.sgm", ReadWholeFile(Fixture("doc.sgm")));
    return Write("links.web", ReadWholeFile(Fixture("links.web")));
  }

  std::vector<VmWord> EventNumbers() const {
    std::vector<VmWord> events;
    for (const test::RecordedEvent& event : engine_.Events()) events.push_back(event.event);
    return events;
  }
};

TEST_F(WebListTest, DocumentLoadedAfterTheWebIndexesItsAnchors) {
  WebImpl* web = Open(CopyLinks());
  ASSERT_NE(web, nullptr);
  ASSERT_EQ(Webs().Webs().size(), 1u);
  // No document of it is loaded: nothing is indexed, the bookmark is listed.
  EXPECT_EQ(Webs().Bookmarks().size(), 1u);
  CountedRef<SgmlDoc> document = Load(engine_.Scratch() / "doc.sgm");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->Locations().Count(), 3u);
  // The first anchor is the element "intro".
  ElemNode* intro = document->FindById("INTRO");
  ASSERT_NE(intro, nullptr);
  bool found = false;
  for (const LocationEntry* entry = document->Locations().First(); entry;
       entry = document->Locations().After(entry))
    found |= entry->start == static_cast<int32_t>(intro->Start()) &&
             entry->length == static_cast<int32_t>(intro->End() - intro->Start());
  EXPECT_TRUE(found);
}

TEST_F(WebListTest, DocumentLoadedBeforeTheWebIndexesItsAnchors) {
  const std::string webPath = CopyLinks();
  CountedRef<SgmlDoc> document = Load(engine_.Scratch() / "doc.sgm");
  ASSERT_TRUE(document);
  EXPECT_TRUE(document->Locations().IsEmpty());
  ASSERT_NE(Open(webPath), nullptr);
  EXPECT_EQ(document->Locations().Count(), 3u);
}

TEST_F(WebListTest, ClosingAWebWithABookmarkRaisesRemovedThenMarks) {
  engine_.Listen(VM_EV_WEB_REMOVED);
  engine_.Listen(VM_EV_MARKS_CHANGED);
  CountedRef<SgmlDoc> document = Load(Write("doc.sgm", ReadWholeFile(Fixture("doc.sgm"))));
  WebImpl* web = Open(Write("links.web", ReadWholeFile(Fixture("links.web"))));
  ASSERT_NE(web, nullptr);
  engine_.ClearRecords();
  Webs().DeleteWeb(web);
  EXPECT_EQ(EventNumbers(), (std::vector<VmWord>{VM_EV_WEB_REMOVED, VM_EV_MARKS_CHANGED}));
  EXPECT_TRUE(Webs().Bookmarks().empty());
  EXPECT_TRUE(Webs().Webs().empty());
  EXPECT_TRUE(document->Locations().IsEmpty());
}

// A document's DOCWEB opens its web, parsed or compiled; the web goes with the last document
// that named it.
TEST_F(WebListTest, DocwebOpensTheWebOfParsedAndCompiledDocuments) {
  CopyLinks();
  const std::string named = Write(
      "named.sgm", "<?DOCWEB \"links.web\"><!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>text</a>");
  VmWord doc = VmLoadDoc(named.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(Webs().Webs().size(), 1u);
  const std::string compiled = engine_.Scratch() / "named.vmb";
  ASSERT_EQ(VmSaveCompiledDoc(doc, compiled.c_str()), 1);
  ASSERT_NE(VmUnloadDoc(doc), 0);
  EXPECT_TRUE(Webs().Webs().empty());
  VmWord opened = VmOpenCompiledDoc(compiled.c_str(), 0, nullptr, nullptr);
  ASSERT_NE(opened, 0);
  EXPECT_EQ(Webs().Webs().size(), 1u);
  ASSERT_NE(VmUnloadDoc(opened), 0);
  EXPECT_TRUE(Webs().Webs().empty());
}

}  // namespace
}  // namespace vm
