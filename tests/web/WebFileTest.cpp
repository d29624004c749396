// Web files: reading them into webs and saving webs as web files, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/resources/FileSink.h"
#include "web/WebFixture.h"

namespace vm {
namespace {

using test::ReadWholeFile;

class WebFileTest : public test::WebFixture {
 protected:
  // A copy of a fixture in the scratch folder.
  std::string Copy(const std::string& name) {
    return Write(name, ReadWholeFile(Fixture(name)));
  }
};

struct GoldenCase {
  const char* web;
  const char* golden;
  std::vector<int> messages;
};

// Each fixture read gives its golden save and exactly its messages; the save read again saves
// the same bytes.
TEST_F(WebFileTest, SavesMatchTheirGoldens) {
  const GoldenCase cases[] = {
      // Links to a missing ID (33) and with one end (34) are dropped, the others kept.
      {"links.web", "links.save", {33, 34}},
      // Regions clamped into the grid, the zoom as 1/256 units and back, a polygon's text.
      {"spots.web", "spots.save", {}},
      // No VERSION: the declarations older document types lack go into the internal subset.
      {"old.web", "old.save", {}},
      // Icons with a mask and data attributes: the notation's attribute definitions and the
      // icons' values are declared.
      {"icons.web", "icons.save", {}},
      // Names and notes longer than a copy holds are written whole, control characters and
      // the end of "]]>" as character references.
      {"long.web", "long.save", {}},
      // A ring of LOCSRCs (36), a DATALOC origin (39), no graphic (38), a second TREELOC (36)
      // and one element too many (37): only the good anchors stay.
      {"loop.web", "loop.save", {36, 39, 38, 36, 37}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.web);
    engine_.ClearRecords();
    WebImpl* web = Open(Fixture(c.web));
    ASSERT_NE(web, nullptr);
    const std::string saved = Saved(*web);
    EXPECT_EQ(saved, ReadWholeFile(Fixture(c.golden)));
    EXPECT_EQ(MessageNumbers(), c.messages);
    if (c.golden == std::string("old.save")) Copy("old-web.dtd");
    // Lists keep the newest first, so each save reverses the order of the file read: two round
    // trips give the first save back.
    WebImpl* again = Open(Write(std::string("1-") + c.golden, saved));
    ASSERT_NE(again, nullptr);
    WebImpl* twice = Open(Write(std::string("2-") + c.golden, Saved(*again)));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(Saved(*twice), saved);
  }
}

// An icon's mask and data attribute values, and the icons a web has, survive a save.
TEST_F(WebFileTest, IconsKeepTheirMasksThroughASave) {
  auto describe = [](const WebImpl& web) {
    std::string text;
    for (int icon = 0; icon < WebImpl::kIcons; ++icon) {
      auto* entity = dynamic_cast<ExternalEntity*>(web.IconEntity(icon));
      ExtId* mask = web.IconMask(icon);
      const char* title = entity ? entity->GetDataAttr("TITLE") : nullptr;
      text += std::string(entity ? entity->GetName() : "-") + "/" + (mask ? mask->GetName() : "-") + "/" +
              (title ? title : "-") + " ";
    }
    return text;
  };
  WebImpl* web = Open(Fixture("icons.web"));
  ASSERT_NE(web, nullptr);
  const std::string icons = "NoteIcon/NoteMask/a \"note\" -/-/- LinkIcon/-/- ";
  EXPECT_EQ(describe(*web), icons);
  WebImpl* back = Open(Write("icons-1.web", Saved(*web)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(describe(*back), icons);
}

TEST_F(WebFileTest, RegionsReadIntoTheGrid) {
  WebImpl* web = Open(Fixture("spots.web"));
  ASSERT_NE(web, nullptr);
  ASSERT_EQ(web->Docs().size(), 1u);
  std::vector<GraphicRegion> regions;
  for (const auto& anchor : web->Docs()[0]->anchors) regions.push_back(*anchor->Location().GetRegion());
  ASSERT_EQ(regions.size(), 3u);
  EXPECT_EQ(regions[0].x, 2047);
  EXPECT_EQ(regions[0].w, 1);
  EXPECT_EQ(regions[0].zoom, 513);
  EXPECT_EQ(regions[1].y, 2047);
  EXPECT_EQ(regions[1].h, 1);
  auto& polygon = static_cast<HotspotLoc&>(web->Docs()[0]->anchors[2]->Location());
  EXPECT_EQ(polygon.GetPoints().size(), 3u);
}

TEST_F(WebFileTest, ReadTextsKeepLineEndsAndTheirWholeLength) {
  WebImpl* web = Open(Fixture("long.web"));
  ASSERT_NE(web, nullptr);
  // The web name is kept whole, as the file holds it.
  EXPECT_EQ(web->GetName(), "Long texts, a name longer than the 80 characters an anchor's name shows: ]]> \x02 and on to its end");
  WebAnchorImpl& anchor = *web->Docs()[0]->anchors[0];
  EXPECT_EQ(anchor.GetName().size(), WebImpl::kMaxName);
  EXPECT_EQ(anchor.FullName().size(), 100u);
  EXPECT_EQ(anchor.GetNote().size(), WebImpl::kMaxNote);
  EXPECT_GT(anchor.FullNote().size(), WebImpl::kMaxNote);
  // The note's first record ends with a line feed.
  EXPECT_EQ(anchor.GetNote().substr(0, 70), "line 00 " + std::string(61, 'x') + "\n");
}

TEST_F(WebFileTest, LinksMarkTheWebModifiedAndListsKeepNewestFirst) {
  WebImpl* web = Open(Fixture("links.web"));
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->IsModified());
  EXPECT_EQ(web->Version(), 2);
  ASSERT_EQ(web->Links().size(), 2u);
  EXPECT_EQ(web->Links()[0].from->Number(), 0);
  EXPECT_EQ(web->Links()[0].to->Number(), 1);
  WebImpl* spots = Open(Fixture("spots.web"));
  ASSERT_NE(spots, nullptr);
  EXPECT_FALSE(spots->IsModified());
  EXPECT_EQ(spots->Version(), 2);
  WebImpl* old = Open(Fixture("old.web"));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->Version(), 0);
  // A version 2 web is saved without the internal subset of older webs; an older one with its
  // 580 characters.
  EXPECT_EQ(Saved(*spots).find("<!ATTLIST"), std::string::npos);
  const std::string saved = Saved(*old);
  EXPECT_EQ(saved.find("\n<!NOTATION") - saved.find('[') - 1, 580u);
}

// Older files declare the polygon element without its tag minimization: they still read, and
// save with it.
TEST_F(WebFileTest, OlderSubsetWithoutMinimizationStillReads) {
  Copy("old-web.dtd");
  Copy("doc.sgm");
  std::string text = ReadWholeFile(Fixture("old.save"));
  const std::string declared = "<!ELEMENT hotpoly - - (#PCDATA)>";
  const size_t at = text.find(declared);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, declared.size(), "<!ELEMENT hotpoly (#PCDATA)>");
  engine_.ClearRecords();
  WebImpl* web = Open(Write("older.web", text));
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{});
  ASSERT_EQ(web->Docs().size(), 1u);
  EXPECT_EQ(web->Docs()[0]->anchors.size(), 1u);
  EXPECT_EQ(Saved(*web), ReadWholeFile(Fixture("old.save")));
}

// A new web with one anchor over the whole of a document whose root has no ID: it saves as the
// document type, the SGML notation, the document's entity and a NAMELOC naming the entity, and
// reads back as the same anchor on the same document.
TEST_F(WebFileTest, WholeDocumentAnchorSavesAndReadsBack) {
  const std::string docPath = Copy("doc.sgm");
  CountedRef<SgmlDoc> document = Load(docPath);
  ASSERT_TRUE(document);
  const std::string webPath = Write("whole.web", NewWebFileText("Whole"));
  WebImpl* web = Open(webPath);
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(web->BeginEdit());
  ElemNode* root = document->Root();
  WebAnchor* anchor = web->AddTextAnchor(document.Get(), static_cast<int32_t>(root->Start()),
                                         static_cast<int32_t>(root->End() - root->Start()));
  ASSERT_NE(anchor, nullptr);
  ASSERT_TRUE(web->Save(nullptr));
  EXPECT_FALSE(web->IsModified());
  // The title names the document by its full path.
  std::string written = ReadWholeFile(webPath);
  const std::string scratch = engine_.Scratch() / "";
  for (size_t at; (at = written.find(scratch)) != std::string::npos;) written.replace(at, scratch.size(), "@scratch@/");
  EXPECT_EQ(written, ReadWholeFile(Fixture("whole.save")));
  Webs().DeleteWeb(web);
  EXPECT_TRUE(document->Locations().IsEmpty());

  WebImpl* back = Open(webPath);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Docs().size(), 1u);
  WebAnchorImpl& read = *back->Docs()[0]->anchors.at(0);
  EXPECT_EQ(read.Number(), 0);
  int32_t start = -1;
  int32_t length = -1;
  ASSERT_TRUE(read.ResolveIn(document.Get(), &start, &length));
  EXPECT_EQ(start, static_cast<int32_t>(root->Start()));
  EXPECT_EQ(length, static_cast<int32_t>(root->End() - root->Start()));
  // The loaded document indexes it.
  ASSERT_FALSE(document->Locations().IsEmpty());
  EXPECT_EQ(document->Locations().First()->anchor, &read);
}

// Names and notes: "<" and "&" as references, a byte of the SDATA map by its entity, another
// byte from 128 up as a character reference.
TEST_F(WebFileTest, NotesEscapeMarkupAndMappedBytes) {
  WebImpl* web = Open(Fixture("links.web"));
  ASSERT_NE(web, nullptr);
  CountedRef<SdataCharMap> map = MakeCounted<SdataCharMap>(nullptr);
  map->SetName(0xE9, Atom::Intern(EngineNameTable(), "eacute").Get());
  web->SetCharMap(map);
  ASSERT_TRUE(web->BeginEdit());
  WebAnchorImpl& anchor = *web->Docs()[0]->anchors[0];
  ASSERT_TRUE(anchor.ApplyNote("a<b&c\xE9\xF1"));
  const std::string saved = Saved(*web);
  EXPECT_NE(saved.find("<note>a&lt;b&amp;c&eacute;&#241;</note>"), std::string::npos) << saved;
}

// Webs read through a document type with SDATA entities and an SDATA map that gives them bytes.
class WebSdataTest : public test::WebFixture {
 public:
  void SetUp() override {
    std::filesystem::create_directories(engine_.Scratch() / "sdata");
    engine_.Scratch().WriteFile("sdata/sdata.map", "SDATA \"[eacute]\" \"&#233;\"");
    const std::string sdataHome = engine_.Scratch() / "sdata";
    test::StartArgs args;
    args.catalogFile = VM_DATA_DIR "/catalog/catalog";
    args.entityRcFile = VM_DATA_DIR "/entityrc/entityrc";
    args.sdataHome = sdataHome.c_str();
    ASSERT_NE(engine_.Start(args), 0);
  }
};

// A note holding a byte the map gives an SDATA entity is written with the entity's reference
// beside "&lt;" and "&amp;", and reads back as the same text.
TEST_F(WebSdataTest, MappedByteInANoteReadsBack) {
  Write("accents.dtd",
        "<!ENTITY eacute SDATA \"[eacute]\">\n"
        "<!ENTITY % web PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\">\n%web;\n");
  Write("doc.sgm", ReadWholeFile(Fixture("doc.sgm")));
  const std::string webPath = Write(
      "accents.web",
      "<!DOCTYPE WEB SYSTEM \"accents.dtd\" [\n"
      "<!NOTATION SGML PUBLIC \"+//ISO 8879:1986//NOTATION STANDARD GENERALIZED MARKUP LANGUAGE//EN\">\n"
      "<!ENTITY doc SYSTEM \"doc.sgm\" NDATA SGML>\n]>\n"
      "<WEB><WEBNAME>Accents</WEBNAME><DOC><ANCHOR ID=ID0 LINKEND=ID0.NAME><LOC><NAMELOC ID=ID0.NAME>"
      "<NMLIST NAMETYPE=ENTITY>doc</NMLIST></NAMELOC></LOC>"
      "<NOTE>caf&eacute; &lt;b&gt; &amp; c</NOTE></ANCHOR></DOC></WEB>");
  const std::string note = "caf\xE9 <b> & c";
  WebImpl* web = Open(webPath);
  ASSERT_NE(web, nullptr);
  ASSERT_NE(web->CharMap(), nullptr);
  ASSERT_EQ(web->Docs().size(), 1u);
  EXPECT_EQ(web->Docs()[0]->anchors.at(0)->GetNote(), note);
  const std::string saved = Saved(*web);
  EXPECT_NE(saved.find("<note>caf&eacute; &lt;b> &amp; c</note>"), std::string::npos) << saved;

  engine_.ClearRecords();
  WebImpl* back = Open(Write("accents-1.web", saved));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{});
  ASSERT_EQ(back->Docs().size(), 1u);
  EXPECT_EQ(back->Docs()[0]->anchors.at(0)->GetNote(), note);
  EXPECT_EQ(Saved(*back), saved);
}

// A system identifier holding both quote kinds cannot be written so that it reads back: the save
// fails (message 40), the old file stays and the web stays modified.
TEST_F(WebFileTest, UnwritableIdentifierKeepsTheOldFile) {
  const std::string docPath = Write("it's \"odd\".sgm", ReadWholeFile(Fixture("doc.sgm")));
  CountedRef<SgmlDoc> document = Load(docPath);
  ASSERT_TRUE(document);
  const std::string webPath = Write("odd.web", NewWebFileText("Odd"));
  WebImpl* web = Open(webPath);
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(web->BeginEdit());
  ASSERT_NE(web->AddTextAnchor(document.Get(), 0, 5), nullptr);
  engine_.ClearRecords();
  EXPECT_FALSE(web->Save(nullptr));
  EXPECT_EQ(MessageNumbers(), std::vector<int>{40});
  EXPECT_TRUE(web->IsModified());
  EXPECT_EQ(ReadWholeFile(webPath), NewWebFileText("Odd"));
}

// A document's file name is written as a literal the reader takes whole up to 255 characters:
// one of 255 is saved and read back, one of 256 (no shorter name of its own to fall back on)
// fails the save with message 40.
TEST_F(WebFileTest, DocumentNamesUpToTheLiteralLimit) {
  std::filesystem::create_directories(engine_.Scratch() / "d");
  struct Case {
    std::string relative;  // from the web's folder
    bool saved;
  };
  const Case cases[] = {{std::string(251, 'n') + ".sgm", true},
                        {"d/" + std::string(250, 'n') + ".sgm", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative.size());
    const std::string name = "limit-" + std::to_string(c.relative.size());
    const std::string docPath = Write(c.relative, ReadWholeFile(Fixture("doc.sgm")));
    CountedRef<SgmlDoc> document = Load(docPath);
    ASSERT_TRUE(document);
    const std::string webPath = Write(name + ".web", NewWebFileText("Limit"));
    WebImpl* web = Open(webPath);
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(web->BeginEdit());
    ASSERT_NE(web->AddTextAnchor(document.Get(), 0, 5), nullptr);
    engine_.ClearRecords();
    EXPECT_EQ(web->Save(nullptr), c.saved);
    if (c.saved) {
      EXPECT_EQ(MessageNumbers(), std::vector<int>{});
      const std::string text = ReadWholeFile(webPath);
      EXPECT_NE(text.find('"' + c.relative + '"'), std::string::npos) << text;
      WebImpl* back = Open(Write(name + "-back.web", text));
      ASSERT_NE(back, nullptr);
      ASSERT_EQ(back->Docs().size(), 1u);
      EXPECT_EQ(back->Docs()[0]->anchors.size(), 1u);
    } else {
      EXPECT_EQ(MessageNumbers(), std::vector<int>{40});
      EXPECT_EQ(ReadWholeFile(webPath), NewWebFileText("Limit"));
    }
    web->EndEdit();
  }
}

// A file that cannot be replaced: message 40, the modified flag stays.
TEST_F(WebFileTest, SaveToAStreamThatCannotOpen) {
  WebImpl* web = Open(Fixture("links.web"));
  ASSERT_NE(web, nullptr);
  engine_.ClearRecords();
  FileSink sink((engine_.Scratch() / "no/such/folder/x.web").c_str(), nullptr, false);
  EXPECT_FALSE(web->Save(&sink));
  EXPECT_EQ(MessageNumbers(), std::vector<int>{40});
  EXPECT_TRUE(web->IsModified());
}

}  // namespace
}  // namespace vm
