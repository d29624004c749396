// The document loader and the loaders of the application and host contexts, over the parser's
// test hook.
#include "sgml/parser/DocLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/HostDocLoader.h"
#include "core/EngineMessages.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"
#include "support/DocBuilder.h"
#include "support/FakeWorld.h"
#include "support/TestContext.h"
#include "support/TestEngine.h"
#include "sys/Resource.h"
#include "wnd/Cursor.h"

namespace vm {
namespace {

// Plays the parser: every identifier whose name is not "bad" becomes a small document.
class ParserHook {
 public:
  // Installs the hook for the life of this object and keeps the one it replaces. The lambda
  // captures this, so the object has to stay at its address while the hook is in place.
  ParserHook() {
    previous_ = SgmlParser::SetTestHook([this](SgmlParser& parser, ExtId* entity, bool) {
      // Counted before the name is looked at, so failed parses count too.
      ++parses;
      // An identifier that is null or has no name still gets a document; only "bad" stops the
      // parser.
      if (entity && entity->GetName() && std::string(entity->GetName()) == "bad") {
        parser.SetStopFlag();
        return;
      }
      test::BuildDoc(*parser.GetDtd(), *parser.Document(), "<D>text</D>");
    });
  }
  ~ParserHook() { SgmlParser::SetTestHook(std::move(previous_)); }
  int parses = 0;

 private:
  SgmlParser::TestHook previous_;
};

// Each call makes an identifier from the name and a file name, "a" giving "a.sgm", with no public
// identifier. Tests call it twice with one name to show that equal identifiers are matched by
// content.
CountedRef<ExtId> Id(const char* name) {
  return ExtId::Make(nullptr, nullptr, name, (std::string(name) + ".sgm").c_str(), nullptr);
}

class DocLoaderTest : public ::testing::Test {
 protected:
  test::TestContext context_{"/tmp", "/home/engine/"};
  ParserHook hook_;
};

TEST_F(DocLoaderTest, LoadingOneIdentifierTwiceGivesOneDocumentAtTheFront) {
  DocLoader loader(nullptr, nullptr);
  CountedRef<ExtId> a = Id("a");
  CountedRef<ExtId> b = Id("b");
  // Detach hands the use over to the raw pointer, so the test must release it by hand and the
  // counts below have no hidden holder.
  SgmlDoc* docA = loader.FindOrLoad(a.Get()).Detach();
  SgmlDoc* docB = loader.FindOrLoad(b.Get()).Detach();
  ASSERT_NE(docA, nullptr);
  // The single use is the caller's: the loader lists the document without holding it.
  EXPECT_EQ(docA->UseCount(), 1u);
  EXPECT_EQ(loader.First(), docB);
  CountedRef<ExtId> againA = Id("a");
  // A match moves the document to the front and adds a use for the caller, with no third parse.
  EXPECT_EQ(loader.FindOrLoad(againA.Get()).Detach(), docA);
  EXPECT_EQ(docA->UseCount(), 2u);
  EXPECT_EQ(loader.First(), docA);
  EXPECT_EQ(hook_.parses, 2);
  // Two releases, one for each FindOrLoad that returned docA.
  docA->Release();
  docA->Release();
  EXPECT_EQ(loader.First(), docB);  // a document leaves the list when it goes
  docB->Release();
  EXPECT_TRUE(loader.IsEmpty());
}

TEST_F(DocLoaderTest, AFailedLoadLeavesNothingInTheList) {
  DocLoader loader(nullptr, nullptr);
  CountedRef<ExtId> bad = Id("bad");
  EXPECT_EQ(loader.FindOrLoad(bad.Get()).Detach(), nullptr);
  EXPECT_TRUE(loader.IsEmpty());
  // The hook did run, so the null result comes from the stopped parse and not from an earlier
  // refusal.
  EXPECT_EQ(hook_.parses, 1);
}

TEST_F(DocLoaderTest, WithoutTheHookTheStandInParserStops) {
  // Takes the fixture's hook out for this test; it is put back at the end.
  SgmlParser::TestHook mine = SgmlParser::SetTestHook(nullptr);
  DocLoader loader(nullptr, nullptr);
  CountedRef<ExtId> a = Id("a");
  EXPECT_EQ(loader.FindOrLoad(a.Get()).Detach(), nullptr);
  SgmlParser::SetTestHook(std::move(mine));
}

TEST_F(DocLoaderTest, ALoadAttachesWebsThenHotspotsAndDeletionDropsFirst) {
  // The document tells the engine context, which tells the webs and the graphics.
  test::TestEngine engine;
  engine.Start();
  test::FakeWorld world(*engine.Context());
  DocLoader loader(nullptr, nullptr);
  CountedRef<ExtId> a = Id("a");
  SgmlDoc* doc = loader.FindOrLoad(a.Get()).Detach();
  world.Name(doc, "A");
  // The names come after the load: the load's own lines show as "?".
  EXPECT_EQ(world.LogText(), "attach ?; add-hotspots ?");
  world.log.clear();
  doc->Release();
  EXPECT_EQ(world.LogText(), "drop-document A");
}

TEST_F(DocLoaderTest, TheLoaderDropsItsResolverUsesAndKeepsItsDocuments) {
  EntityResolver resolver;  // its first use is the test's
  CountedRef<SgmlDoc> doc;
  {
    DocLoader loader(&resolver, nullptr);
    // One use is the test's and one the loader's; the second goes with the loader at the end of
    // the block.
    EXPECT_EQ(resolver.UseCount(), 2u);
    CountedRef<ExtId> a = Id("a");
    doc = loader.FindOrLoad(a.Get());
  }
  EXPECT_EQ(resolver.UseCount(), 1u);
  // The document outlives its loader through doc, and its owner is cleared so that it does not
  // point at a destroyed loader.
  EXPECT_EQ(doc->Owner(), nullptr);
}

class ContextLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.Start(); }
  void TearDown() override { engine_.Stop(); }
  test::TestEngine engine_;
  ParserHook hook_;
};

TEST_F(ContextLoaderTest, HostDocLoaderTakesTheHostsDocument) {
  HostContext* host = engine_.Context();
  DocLoader other(nullptr, nullptr);
  CountedRef<ExtId> elsewhere = Id("elsewhere");
  // The document starts in another loader's list, so the test can see it change owner.
  SgmlDoc* given = other.FindOrLoad(elsewhere.Get()).Detach();
  uint32_t handle = host->Handles().RegisterDoc(given);
  std::string path;
  std::string publicId;
  // The host answers with the handle of the document it registered. The strings are copied because
  // they are gone after the call.
  engine_.Listen(VM_EV_LOAD_ENTITY_DOC, [&](const test::RecordedEvent& e) -> VmWord {
    path = reinterpret_cast<const char*>(e.a);  // readable during the call only
    publicId = reinterpret_cast<const char*>(e.b);
    return static_cast<VmWord>(handle);
  });
  int parsesBefore = hook_.parses;

  HostDocLoader loader(nullptr, nullptr);
  CountedRef<ExtId> a = ExtId::Make(nullptr, nullptr, "a", "a.sgm", "-//Acme//DTD a//EN");
  SgmlDoc* doc = loader.FindOrLoad(a.Get()).Detach();
  EXPECT_EQ(doc, given);
  // One use is still held through given, the other came with the loader's result; hence the two
  // releases at the end.
  EXPECT_EQ(doc->UseCount(), 2u);
  EXPECT_EQ(doc->Owner(), &loader);
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(host->Handles().Lookup(handle), nullptr);  // unlocked
  EXPECT_EQ(hook_.parses, parsesBefore);
  EXPECT_EQ(engine_.EventsOf(VM_EV_LOAD_ENTITY_DOC).size(), 1u);
  EXPECT_EQ(path, *a->GetPath());
  // The host receives the public identifier in normalised form, here in upper case.
  EXPECT_EQ(publicId, "-//ACME//DTD A//EN");
  doc->Release();
  doc->Release();
}

TEST_F(ContextLoaderTest, HostDocLoaderAnswersTable) {
  struct Case {
    VmWord answer;
    bool loaded;
    int parses;
  } cases[] = {{-1, false, 0}, {0, true, 1}, {12345, false, 0}};
  for (const Case& c : cases) {
    engine_.Listen(VM_EV_LOAD_ENTITY_DOC, c.answer);
    int before = hook_.parses;
    HostDocLoader loader(nullptr, nullptr);
    CountedRef<ExtId> a = Id("a");
    SgmlDoc* doc = loader.FindOrLoad(a.Get()).Detach();
    EXPECT_EQ(doc != nullptr, c.loaded) << c.answer;
    EXPECT_EQ(hook_.parses - before, c.parses) << c.answer;
    if (doc) doc->Release();
  }
}

TEST_F(ContextLoaderTest, AppDocLoaderReportsAFailedLoad) {
  AppDocLoader loader(nullptr, nullptr);
  bool waitCursorAtParse = false;
  // Lifts out the fixture's hook so that the next one can wrap it: the wrapper notes the cursor,
  // then lets the original play the parser. It holds playing by reference, so playing is moved
  // back only after the last load.
  SgmlParser::TestHook playing = SgmlParser::SetTestHook(nullptr);
  SgmlParser::SetTestHook([&](SgmlParser& parser, ExtId* entity, bool dtdOnly) {
    waitCursorAtParse = wnd::GetCursor() == sys::WaitCursor();
    playing(parser, entity, dtdOnly);
  });
  const sys::Cursor* before = wnd::GetCursor();
  CountedRef<ExtId> bad = Id("bad");
  // Drops what was recorded earlier, so the count below is the failed load's alone.
  engine_.ClearRecords();
  EXPECT_EQ(loader.FindOrLoad(bad.Get()).Detach(), nullptr);
  ASSERT_EQ(engine_.Messages().size(), 1u);
  EXPECT_EQ(engine_.Messages()[0].number, kMsgDocumentErrors);
  CountedRef<ExtId> good = Id("good");
  SgmlDoc* doc = loader.FindOrLoad(good.Get()).Detach();
  EXPECT_NE(doc, nullptr);
  EXPECT_EQ(engine_.Messages().size(), 1u);
  EXPECT_TRUE(waitCursorAtParse);
  // The cursor is back to what it was after a failed load and a successful one.
  EXPECT_EQ(wnd::GetCursor(), before);
  doc->Release();
  SgmlParser::SetTestHook(std::move(playing));
}

TEST_F(ContextLoaderTest, DocWebsAreSharedAndClosedWithTheirLastDocument) {
  test::FakeWorld world(*engine_.Context());
  CountedRef<ExtId> web = Id("notes");
  CountedRef<ExtId> sameWeb = Id("notes");
  CountedRef<ExtId> bad = Id("bad");
  auto* first = new SgmlDoc;
  first->Webs().FindOrCreate(web.Get());
  first->Webs().FindOrCreate(sameWeb.Get());
  first->Webs().FindOrCreate(bad.Get());
  int entries = 0;
  for (EntityResource* r = first->Webs().FirstResource(); r; r = r->NextResource()) ++entries;
  // The two equal identifiers share one entry; "bad" is the other, since it is not opened until
  // OpenWebs.
  EXPECT_EQ(entries, 2);
  first->OpenWebs();  // the bad web is skipped
  ASSERT_EQ(world.webs.size(), 1u);
  test::FakeWeb* opened = world.webs[0].get();
  opened->name = "W";
  EXPECT_EQ(opened->docWebCount, 1);
  auto* second = new SgmlDoc;
  second->Webs().FindOrCreate(sameWeb.Get());
  second->OpenWebs();
  // The second document finds the web already open and raises its count instead of opening
  // another.
  EXPECT_EQ(opened->docWebCount, 2);
  // With both flags set, closing has to save the web and end its editing before deleting it.
  opened->editing = true;
  opened->modified = true;
  world.log.clear();
  first->Release();
  // One document still counts on the web, so it only drops from 2 to 1 and stays open.
  EXPECT_EQ(world.LogText(), "drop-document ?; docweb-count W 1");
  EXPECT_TRUE(opened->open);
  world.log.clear();
  second->Release();
  EXPECT_EQ(world.LogText(),
            "drop-document ?; docweb-count W 0; save W; end-edit W; delete-web W");
  EXPECT_FALSE(opened->open);
}

TEST_F(ContextLoaderTest, AWebOpenedByTheHostIsNotCounted) {
  test::FakeWorld world(*engine_.Context());
  CountedRef<ExtId> web = Id("notes");
  test::FakeWeb* hosts = world.NewWeb("H");
  hosts->id = web;
  hosts->open = true;
  auto* doc = new SgmlDoc;
  doc->Webs().FindOrCreate(web.Get());
  doc->OpenWebs();
  doc->Release();
  // The web was open before the document asked for it, so it never enters the count whose fall to
  // 0 closes a web, and releasing the document leaves it open.
  EXPECT_EQ(hosts->docWebCount, -1);
  EXPECT_TRUE(hosts->open);
}

}  // namespace
}  // namespace vm
