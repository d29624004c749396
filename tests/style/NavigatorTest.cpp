// Navigator definitions: reading, entries, titles, editing and writing.
#include "style/Navigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SheetDocs.h"
#include "StyleTestDoc.h"
#include "core/CountedRef.h"
#include "sgml/model/ElemNode.h"
#include "sgml/resources/ExtId.h"
#include "support/FileSizeLimit.h"
#include "support/MemorySink.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Exercises navigators along three paths: built from parsed text, edited entry by entry, and
// written out and read again. ReadNav and ReadTocs turn text into a navigator, Written turns one
// back into text, and Entries flattens the walk over bodies, groups and titles into one string, so
// that two navigators compare in one step. The lookup tests also build a document, since FindEntry
// and FindTitle work on its elements. The declaration below stops before its closing bracket,
// which lets a caller add an internal subset.
const std::string kHead =
    "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\"";

// The parser object is gone once this returns, so callers use the navigator without it. The checks
// are non-fatal: a navigator is still made after parser messages, and the test goes on.
CountedRef<Navigator> ReadNav(const std::string& text) {
  test::ParsedSheetDoc parsed(text);
  EXPECT_FALSE(parsed.HasError()) << text;
  // HasError covers records that carry a severity, so this loop is what makes a mere warning fail
  // the test too.
  for (const std::string& m : parsed.Messages()) ADD_FAILURE() << m << "\n" << text;
  return MakeCounted<Navigator>(parsed.Doc());
}

// The attributes are pasted straight after the element name, so a non-empty list must start with a
// blank.
CountedRef<Navigator> ReadTocs(const std::string& tocs, const std::string& attrs = "") {
  return ReadNav(kHead + ">\n<TOC-DEF" + attrs + ">\n" + tocs + "\n</TOC-DEF>\n");
}

std::string Written(Navigator& nav) {
  test::MemorySink sink;
  EXPECT_EQ(nav.Write(&sink), 1);
  return sink.Bytes();
}

// The entries as "BODY qualifier|title:locate ..." in walk order.
std::string Entries(const Navigator& nav) {
  // A body whose groups have been removed adds nothing here, so equal strings do not prove that
  // the same bodies exist.
  std::string shown;
  for (TocBody* b = nav.FirstBody(); b; b = nav.NextBody(b)) {
    for (TocQualGroup* g = b->FirstQualGroup(); g; g = g->Next()) {
      for (TocTitle* t = g->FirstTitle(); t; t = t->Next()) {
        if (!shown.empty()) shown += ' ';
        // A dash stands for a null qualifier or path, which keeps null apart from empty text.
        shown += std::string(b->KeyText()) + " " + (g->Qualifier() ? g->Qualifier() : "-") +
                 "|" + (t->Path() ? t->Path() : "-") + ":" + std::to_string(t->Locate());
      }
    }
  }
  return shown;
}

TEST(Navigator, ReadsHeaderAndEntries) {
  // Declared before any navigator in each test, so that it is still there when the navigators are
  // destroyed.
  test::TestContext context;
  CountedRef<Navigator> nav = ReadNav(
      kHead + " [\n<!ENTITY StyleSpec SYSTEM \"a.ssh\">\n]>\n"
              "<TOC-DEF NAME=\"n\" DTD=\"d\" SCALE=80 MIN=\"-3\" MAX=99999>\n"
              "<TOC BODY=\"SECTION\" TITLE=\"TITLE\">\n"
              "<TOC BODY=\"SECTION\" TITLE=\" TITLE \" LOCATE=body>\n"
              "<TOC TITLE=\"X\">\n<TOC BODY=\"NOTE\" QUAL=\"[T]\">\n</TOC-DEF>\n");
  EXPECT_STREQ(nav->Name(), "n");
  EXPECT_STREQ(nav->DtdName(), "d");
  EXPECT_EQ(nav->Scale(), 80);
  EXPECT_EQ(nav->Minimum(), -3);
  // MAX=99999 lies above even the unsigned 16-bit limit of 65535 and reads as 0, while MIN shows
  // that a negative number in range is kept.
  EXPECT_EQ(nav->Maximum(), 0) << "beyond 16 bits counts as absent";
  ASSERT_NE(nav->StyleSheetId(), nullptr);
  // The header has no attribute for the style sheet; it comes from the StyleSpec entity in the
  // internal subset.
  EXPECT_STREQ(nav->StyleSheetId()->GetSystemId(), "a.ssh");
  ASSERT_NE(nav->DocumentId(), nullptr);
  EXPECT_STREQ(nav->DocumentId()->GetPublicId(),
               "-//MEROK INFORMATION AB//DTD NAVIGATOR V2.00//EN");
  // Bodies walk in bucket order rather than text order, so entries are looked for singly instead
  // of comparing the whole string.
  std::string entries = Entries(*nav);
  // The second SECTION line has the same path once its blanks are trimmed, so its LOCATE=body
  // turns the flag of the first from 0 to 1 and adds no title.
  EXPECT_NE(entries.find("SECTION -|TITLE:1"), std::string::npos) << entries;
  EXPECT_NE(entries.find("NOTE [T]|-:0"), std::string::npos) << entries;
  EXPECT_EQ(entries.find("SECTION -|TITLE:0"), std::string::npos) << "one entry, flag replaced";
}

TEST(Navigator, EditingEntries) {
  test::TestContext context;
  CountedRef<Navigator> nav = MakeCounted<Navigator>();
  EXPECT_EQ(nav->AddEntry("SECTION", "TITLE", nullptr, 0), 1);
  // A result of 1 means a new entry; 0 means that body, qualifier and path were already there. The
  // flag is still replaced, as the 1 after TITLE below shows.
  EXPECT_EQ(nav->AddEntry("SECTION", "TITLE", nullptr, 1), 0);
  // The path is stored trimmed, so a removal has to name it as T.
  EXPECT_EQ(nav->AddEntry("SECTION", " T ", "[A]", 0), 1);
  EXPECT_EQ(Entries(*nav), "SECTION -|TITLE:1 SECTION [A]|T:0");
  EXPECT_EQ(nav->RemoveEntry("SECTION", " T ", "[A]"), 0) << "removal compares untrimmed";
  EXPECT_EQ(nav->RemoveEntry("SECTION", "T", "[B]"), 0);
  EXPECT_EQ(nav->RemoveEntry("SECTION", "T", "[A]"), 1);
  EXPECT_EQ(nav->RemoveEntry("SECTION", "TITLE", nullptr), 1);
  ASSERT_NE(nav->FindBody("SECTION"), nullptr) << "the body stays";
  EXPECT_EQ(nav->FindBody("SECTION")->FirstQualGroup(), nullptr);
  // Adding to the emptied body checks that its group list can start again from nothing.
  EXPECT_EQ(nav->AddEntry("SECTION", "TITLE", "[A]", 0), 1) << "groups after removal";
}

// Many groups of one body share runs of the group index: removing some in a scattered order must
// leave every other one findable, and a removed qualifier must come back as a new last group.
TEST(Navigator, ManyGroupsOfOneBodyFoundAfterScatteredRemovals) {
  test::TestContext context;
  CountedRef<Navigator> nav = MakeCounted<Navigator>();
  constexpr int kGroups = 1500;
  auto qualifier = [](int k) { return "[N]='" + std::to_string(k) + "'"; };
  for (int k = 0; k < kGroups; ++k)
    ASSERT_EQ(nav->AddEntry("SECT", "TITLE", qualifier(k).c_str(), 0), 1) << k;
  EXPECT_EQ(nav->AddEntry("SECT", "TITLE", nullptr, 0), 1);
  EXPECT_EQ(nav->AddEntry("SECT", "TITLE", "", 1), 0) << "an empty qualifier is the missing one";
  std::vector<bool> removed(kGroups, false);
  for (int i = 0; i < kGroups; ++i) {
    // 7919 shares no factor with 1500, so each k comes up exactly once, in a scattered order: 0,
    // 419, 838, 1257, 176 and so on.
    const int k = static_cast<int>((static_cast<long long>(i) * 7919) % kGroups);
    if (k % 3 == 0) continue;
    removed[k] = true;
    ASSERT_EQ(nav->RemoveEntry("SECT", "TITLE", qualifier(k).c_str()), 1) << k;
  }
  TocBody* body = nav->FindBody("SECT");
  ASSERT_NE(body, nullptr);
  for (int k = 0; k < kGroups; ++k) {
    TocQualGroup* group = body->FindGroup(qualifier(k));
    if (removed[k]) {
      EXPECT_EQ(group, nullptr) << k;
    } else {
      ASSERT_NE(group, nullptr) << k;
      EXPECT_EQ(group->Qualifier(), qualifier(k)) << k;
    }
  }
  ASSERT_NE(body->FindGroup(""), nullptr);
  // Null and empty text lead to the same group, and it reports its qualifier as null.
  EXPECT_EQ(body->FindGroup("")->Qualifier(), nullptr);
  // Group 1 was removed, as 1 is not divisible by 3, so this makes it anew; group 3 was kept, so
  // the next call finds it and returns 0.
  EXPECT_EQ(nav->AddEntry("SECT", "TITLE", qualifier(1).c_str(), 0), 1);
  EXPECT_EQ(nav->AddEntry("SECT", "TITLE", qualifier(3).c_str(), 0), 0);
  TocQualGroup* last = body->FirstQualGroup();
  int kept = 0;
  // last trails g by one step and so rests on the final group when the walk ends.
  for (TocQualGroup* g = last; g; g = g->Next(), ++kept) last = g;
  // The 500 groups with k divisible by 3 survive; the group without qualifier and the returned
  // group 1 make 502.
  EXPECT_EQ(kept, kGroups / 3 + 2);
  EXPECT_EQ(last->Qualifier(), qualifier(1));
}

// Titles of one group past the point where they are indexed: a repeated path only changes its
// flag, removed paths go and come back last, the missing path is the empty one, and the order
// stays the order of addition.
TEST(Navigator, ManyTitlesOfOneGroupKeepTheirOrderThroughRemovals) {
  test::TestContext context;
  CountedRef<Navigator> nav = MakeCounted<Navigator>();
  constexpr int kTitles = 300;
  auto path = [](int k) { return "T" + std::to_string(k); };
  for (int k = 0; k < kTitles; ++k) ASSERT_EQ(nav->AddEntry("SECT", path(k).c_str(), nullptr, 0), 1);
  EXPECT_EQ(nav->AddEntry("SECT", nullptr, nullptr, 0), 1);
  EXPECT_EQ(nav->AddEntry("SECT", " ", nullptr, 1), 0) << "a blank path is the missing one";
  // Trimmed, this is T7, so the call sets that title's flag to 1 and leaves it in its place.
  EXPECT_EQ(nav->AddEntry("SECT", " T7 ", nullptr, 1), 0);
  // Takes out T0, T2 and so on up to T298. T8 is among them, hence the 0 from the removal that
  // follows.
  for (int k = 0; k < kTitles; k += 2) ASSERT_EQ(nav->RemoveEntry("SECT", path(k).c_str(), nullptr), 1);
  EXPECT_EQ(nav->RemoveEntry("SECT", "T8", nullptr), 0);
  EXPECT_EQ(nav->AddEntry("SECT", "T8", nullptr, 0), 1);
  EXPECT_EQ(nav->AddEntry("SECT", "T9", nullptr, 0), 0);

  std::string expected;
  for (int k = 1; k < kTitles; k += 2)
    expected += "SECT -|" + path(k) + ":" + (k == 7 ? "1" : "0") + " ";
  // The missing path was added after T299 but before T8 came back, so it stands ahead of T8; its
  // flag 1 came from the blank path.
  expected += "SECT -|-:1 SECT -|T8:0";
  EXPECT_EQ(Entries(*nav), expected);
  EXPECT_EQ(Entries(*ReadNav(Written(*nav))), expected);
}

// Bodies past the point where the navigator indexes them walk and write in bucket order, and
// read back unchanged.
TEST(Navigator, ManyBodiesReadBackInTheirOrder) {
  test::TestContext context;
  CountedRef<Navigator> nav = MakeCounted<Navigator>();
  for (int k = 0; k < 1000; ++k)
    ASSERT_EQ(nav->AddEntry(("E" + std::to_string(k)).c_str(), "T", nullptr, 0), 1);
  EXPECT_EQ(nav->AddEntry("E999", "T", nullptr, 1), 0);
  ASSERT_EQ(nav->RemoveEntry("E5", "T", nullptr), 1);
  EXPECT_EQ(nav->FindBody("E5")->FirstQualGroup(), nullptr);
  EXPECT_EQ(nav->FindBody("E1000"), nullptr);
  // E5 has no groups left and so does not appear in this string.
  const std::string entries = Entries(*nav);
  // Equality needs bodies that share a bucket to come back chained in the same order, not merely
  // to be present.
  EXPECT_EQ(Entries(*ReadNav(Written(*nav))), entries);
}

TEST(Navigator, FindsEntriesAndTitles) {
  test::TestContext context;
  test::StyleTestDoc doc;
  ElemNode* root = doc.Build(
      "<D><SEC><HEAD><X>x</X></HEAD><HEAD><TITLE>late</TITLE></HEAD></SEC>"
      "<SEC><HEAD><TITLE>t</TITLE></HEAD></SEC><NOTE>n</NOTE></D>");
  ASSERT_NE(root, nullptr);
  CountedRef<Navigator> nav = MakeCounted<Navigator>();
  nav->AddEntry("SEC", "HEAD,TITLE", nullptr, 1);
  nav->AddEntry("NOTE", nullptr, nullptr, 0);
  // The entry in small letters must not change what the SEC body finds: the lookups below behave
  // as if HEAD,TITLE were its one path.
  nav->AddEntry("sec", "HEAD", nullptr, 0);
  // An unlikely start value shows that the lookup writes the flags even when it finds nothing.
  uint32_t flags = 99;
  TocBody* sec = nav->FindEntry(doc.At("0"));
  ASSERT_NE(sec, nullptr);
  EXPECT_EQ(sec->FindTitle(doc.Doc(), doc.At("0"), flags, nullptr), nullptr)
      << "only the first HEAD is tried";
  EXPECT_EQ(flags, 0u);
  ElemNode* title = sec->FindTitle(doc.Doc(), doc.At("1"), flags, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title->TypeNameText(), "TITLE");
  // An entry added with flag 1 reports 4 here; the NOTE entry, added with 0, reports 0.
  EXPECT_EQ(flags, 4u);
  TocBody* note = nav->FindEntry(doc.At("2"));
  ASSERT_NE(note, nullptr);
  // Without a path the element serves as its own title.
  EXPECT_EQ(note->FindTitle(doc.Doc(), doc.At("2"), flags, nullptr), doc.At("2"));
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(nav->FindEntry(root), nullptr);
}

TEST(Navigator, SecondGroupIsTriedWhenTheFirstFindsNoTitle) {
  test::TestContext context;
  test::StyleTestDoc doc;
  doc.Build("<D><P TYPE=a><B>b</B></P></D>");
  CountedRef<Navigator> nav = MakeCounted<Navigator>();
  // This condition holds for the paragraph, but it has no A child, so the search must go on to the
  // next group, whose condition holds as well.
  nav->AddEntry("P", "A", "[TYPE]='a'", 0);
  nav->AddEntry("P", "B", "[TYPE]", 1);
  uint32_t flags = 0;
  ElemNode* title = nav->FindEntry(doc.At("0"))->FindTitle(doc.Doc(), doc.At("0"), flags, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title->TypeNameText(), "B");
  EXPECT_EQ(flags, 4u);
}

TEST(Navigator, QualifierThatDoesNotCompileAcceptsEverything) {
  test::TestContext context;
  test::StyleTestDoc doc;
  doc.Build("<D><P>p</P></D>");
  CountedRef<Navigator> nav = MakeCounted<Navigator>();
  // The closing bracket is missing. The entry is kept all the same, with a null condition, and so
  // accepts a P that has no TYPE at all.
  nav->AddEntry("P", nullptr, "[TYPE", 0);
  EXPECT_EQ(context.MessageNumbers(), std::vector<int>{28});
  TocQualGroup* group = nav->FindBody("P")->FirstQualGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Condition(), nullptr);
  EXPECT_TRUE(group->Accepts(doc.Doc(), doc.At("0"), nullptr));
}

TEST(Navigator, WrittenForms) {
  test::TestContext context;
  // SCALE=0 is expected to vanish on writing, as is a missing title, while the name and the body
  // stay.
  CountedRef<Navigator> nav = ReadTocs("<TOC BODY=\"S\">", " NAME=\"n\" SCALE=0");
  // Public identifiers are kept normalised.
  EXPECT_EQ(Written(*nav),
            "<!DOCTYPE TOC-DEF PUBLIC \"-//MEROK INFORMATION AB//DTD NAVIGATOR V2.00//EN\">\n\n"
            "<TOC-DEF NAME=\"n\">\n<TOC BODY=\"S\">\n</TOC-DEF>\n");
  CountedRef<Navigator> fresh = MakeCounted<Navigator>();
  const std::string freshText =
      "<!DOCTYPE TOC-DEF PUBLIC \"-//MEROK INFORMATION AB//DTD NAVIGATOR V2.00//EN\">\n\n"
      "<TOC-DEF>\n</TOC-DEF>\n";
  EXPECT_EQ(Written(*fresh), freshText) << "the default identifier as a read keeps it";
  EXPECT_EQ(Written(*ReadNav(freshText)), freshText);
  // With no usable identifier read, writing falls back to the default one, so the text matches
  // that of a fresh navigator.
  CountedRef<Navigator> blank = ReadNav("<!DOCTYPE TOC-DEF PUBLIC \" \">\n<TOC-DEF>\n</TOC-DEF>\n");
  EXPECT_EQ(blank->DocumentId(), nullptr) << "a blank public identifier is none";
  EXPECT_EQ(Written(*blank), freshText);
}

TEST(Navigator, EscapedValuesAndSharedBucketReadBackUnchanged) {
  test::TestContext context;
  CountedRef<Navigator> nav = MakeCounted<Navigator>();
  nav->AddEntry("SECTION", "H&T", "[T]=\"a&b\"", 1);
  // The title holds both kinds of quote, so no choice of delimiter alone can carry it, and the tab
  // must survive as well.
  nav->AddEntry("WARNING", "it's \"x\"", "[T]='a\tb'", 0);
  // The round trip is meant to cover two bodies in one bucket; if the hashing changes, this stops
  // the test rather than letting it pass without that case.
  ASSERT_EQ(nav->NextBody(nav->FirstBody()), nav->FirstBody()->NextInBucket())
      << "SECTION and WARNING should share a bucket";
  CountedRef<Navigator> back = ReadNav(Written(*nav));
  EXPECT_EQ(Entries(*back), Entries(*nav));
  // Text written from a navigator that was itself read must be a fixed point: reading and writing
  // it again changes nothing.
  std::string first = Written(*back);
  EXPECT_EQ(Written(*ReadNav(first)), first);
}

// As for style sheets: a navigator whose DTD cannot be found saves character
// references, which read back the same.
TEST(Navigator, AnUnknownDocumentTypeGetsCharacterReferences) {
  test::TestContext context;
  // Parsed directly, as ReadNav would fail the test on any parser message.
  test::ParsedSheetDoc parsed(
      "<!DOCTYPE TOC-DEF SYSTEM \"no-such.dtd\">\n<TOC-DEF NAME=\"a&#38;b\">\n"
      "<TOC BODY=\"S\" TITLE=\"H&#38;T\" QUAL='[T]=&#34;a&#38;b&#34;'>\n</TOC-DEF>\n");
  CountedRef<Navigator> nav = MakeCounted<Navigator>(parsed.Doc());
  ASSERT_EQ(Entries(*nav), "S [T]=\"a&b\"|H&T:0");
  const std::string text = Written(*nav);
  // The qualifier contains double quotes, so it is written between single ones with its quotes as
  // they are; the ampersand becomes a numeric reference.
  for (const char* written : {"NAME=\"a&#38;b\"", "QUAL='[T]=\"a&#38;b\"'", "TITLE=\"H&#38;T\""})
    EXPECT_NE(text.find(written), std::string::npos) << written << "\n" << text;
  test::ParsedSheetDoc again(text);
  CountedRef<Navigator> back = MakeCounted<Navigator>(again.Doc());
  EXPECT_STREQ(back->Name(), "a&b");
  EXPECT_EQ(Entries(*back), Entries(*nav));
  EXPECT_EQ(Written(*back), text);
}

TEST(Navigator, FailedSaves) {
  test::TestContext context;
  // Made without an identifier, so a null sink leaves it nowhere to write.
  CountedRef<Navigator> none = MakeCounted<Navigator>();
  EXPECT_EQ(none->Write(nullptr), 0);
  EXPECT_TRUE(context.Messages().empty()) << "no target is no failure";
  OutSink closed;
  EXPECT_EQ(none->Write(&closed), 0);
  EXPECT_EQ(context.MessageNumbers(), std::vector<int>{18});

  test::ScratchDir dir;
  const std::string old = "old\n";
  dir.WriteFile("a.nav", old);
  CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, (dir / "a.nav").c_str(), nullptr);
  CountedRef<Navigator> nav = MakeCounted<Navigator>(id.Get());
  // Forty entries come to more than 1000 bytes, well past the limit of 100 set below, so that save
  // must break off midway.
  for (int i = 0; i < 40; ++i)
    nav->AddEntry(("E" + std::to_string(i)).c_str(), "TITLE", nullptr, 0);
  {
    // The limit ends with this block, which lets the same navigator save normally afterwards.
    test::FileSizeLimit limit(100);
    EXPECT_EQ(nav->Write(nullptr), 0);
  }
  EXPECT_EQ(context.MessageNumbers(), (std::vector<int>{18, 18}));
  // The failed save must leave the earlier file whole and, as the listing checks, no other file
  // beside it.
  EXPECT_EQ(test::ReadWholeFile(dir / "a.nav"), old);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.nav"});
  // A null sink means the navigator's own identifier, here a.nav.
  EXPECT_EQ(nav->Write(nullptr), 1);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.nav"});

  CountedRef<ExtId> missing =
      ExtId::Make(nullptr, nullptr, nullptr, (dir / "no/such/folder/b.nav").c_str(), nullptr);
  CountedRef<Navigator> lost = MakeCounted<Navigator>(missing.Get());
  EXPECT_EQ(lost->Write(nullptr), 0);
  // The list accumulates over the test: the good save added nothing, and the missing folder adds
  // one more 18.
  EXPECT_EQ(context.MessageNumbers(), (std::vector<int>{18, 18, 18}));
}

}  // namespace
}  // namespace vm
