// ENTITYRC files: reading, include order, defaults, changes with their atomic saves, the list.
#include "sgml/resources/EntityRc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sgml/FreshResourceLists.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/ExtId.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// The trailing slash matters: tests append fixture names directly, and expected paths such as
// kFixtures + "one.ssh" are compared as whole strings.
const std::string kFixtures = VM_FIXTURES_DIR "/sgml/entityrc/";

// Members are built in the order they are declared and destroyed in reverse, so the recorded
// messages outlive the resource lists, and the lists outlive the scratch folder. References held
// in a test body are released before all three.
class EntityRcTest : public ::testing::Test {
 protected:
  test::TestContext context_;
  test::FreshResourceLists lists_;
  test::ScratchDir scratch_;

  // The file from the list, with a use held for the test.
  CountedRef<EntityRc> Use(const std::string& path) { return EntityRcs().Load(nullptr, path.c_str()); }
  // A fixture file or folder copied below the scratch folder; answers its path there.
  std::string Copy(const std::string& fixture) {
    // Only the last component of the fixture name is kept, so "error" lands as a file directly
    // below the scratch folder and "include" as a folder with its tree. A name ending in a slash
    // would have an empty last component.
    std::string target = scratch_ / std::filesystem::path(fixture).filename().string();
    std::filesystem::copy(kFixtures + fixture, target, std::filesystem::copy_options::recursive);
    return target;
  }
  // The associations of a document type as "kind name=path".
  static std::vector<std::string> Specs(EntityRc& file, const char* publicId,
                                        const char* dtd = nullptr, bool defaults = false) {
    // The DTD goes in as the system identifier, and Make normalises the public identifier. That is
    // why tests may ask in lower case for a document type the file spells in capitals.
    CountedRef<ExtId> docType = ExtId::Make(nullptr, nullptr, nullptr, dtd, publicId);
    StyleSpecList specs;
    file.GetStyleSpecs(*docType, specs, defaults);
    std::vector<std::string> out;
    for (const CountedRef<StyleSpec>& spec : specs) {
      out.push_back(std::to_string(spec->Kind()) + " " + spec->GetName() + "=" +
                    spec->GetPath().value_or("<none>"));
    }
    return out;
  }
  // Texts come back in the order they were recorded, and a number that was not reported gives an
  // empty vector.
  std::vector<std::string> MessageTexts(int number) const {
    std::vector<std::string> texts;
    for (const test::RecordedMessage& m : context_.Messages()) {
      if (m.number == number) texts.push_back(m.text);
    }
    return texts;
  }
};

TEST_F(EntityRcTest, GoldenRewrite) {
  std::string path = scratch_ / "entityrc";
  std::filesystem::copy(kFixtures + "golden/entityrc", path);
  CountedRef<EntityRc> file = Use(path);
  StyleSpec* added = file->AddStyleSpec("-//A//DTD ARTICLE//EN", "Extra",
                                        (scratch_ / "extra.ssh").c_str(), 0, 1);
  ASSERT_NE(added, nullptr);
  // The pointer is read only here, before ReloadAll makes the list read its files again.
  EXPECT_EQ(added->GetPath().value_or(""), scratch_ / "extra.ssh");
  // The comparison is of whole contents, so line ends, tabs and the order of statements all count,
  // as does whatever the rewrite leaves untouched.
  EXPECT_EQ(test::ReadWholeFile(path), test::ReadWholeFile(kFixtures + "golden/entityrc.golden"));
  // No temporary file of the save may stay behind. The style sheet itself was not created either,
  // so an association can name a file that does not exist.
  EXPECT_EQ(scratch_.List(), std::vector<std::string>{"entityrc"});
  EXPECT_TRUE(context_.Messages().empty());
  // The rewritten file, CR LF and all, reads back to the same associations.
  const std::vector<std::string> book = {
      "0 Screen=" + scratch_ / "book.ssh", "0 Print=" + scratch_ / "sub/print.ssh",
      "1 Contents=/opt/elsewhere/contents.nav"};
  // The same expectation is checked before and after the reload: first against what the change
  // left in memory, then against what the saved text reads back to.
  EXPECT_EQ(Specs(*file, "-//x//dtd book//en"), book);
  EntityRcs().ReloadAll();
  EXPECT_EQ(Specs(*file, "-//X//DTD BOOK//EN"), book);
  EXPECT_EQ(Specs(*file, "-//A//DTD ARTICLE//EN"),
            std::vector<std::string>{"0 Extra=" + scratch_ / "extra.ssh"});
  EXPECT_STREQ(file->FindDocTitle("-//X//DTD BOOK//EN"), "BOOK,TITLE");
  EXPECT_STREQ(file->FindVerbatim("-//A//DTD ARTICLE//EN"), "PRE CODE");
}

TEST_F(EntityRcTest, StatementsMergeAndKeepTheFirstTexts) {
  CountedRef<EntityRc> file = Use(kFixtures + "merge");
  EXPECT_TRUE(context_.Messages().empty());
  // Associations come back in one sequence with the kinds mixed: a navigator of kind 1 stands
  // between two style sheets of kind 0, so the answer is not grouped by kind.
  EXPECT_EQ(Specs(*file, "-//M//DTD MERGE//EN"),
            (std::vector<std::string>{"0 One=" + kFixtures + "one.ssh",
                                      "1 Two=" + kFixtures + "two.nav",
                                      "0 Three=" + kFixtures + "three.ssh",
                                      "0 Orphan=" + kFixtures + "orphan.ssh"}));
  // The title and the verbatim list have a single value for a document type, so the first one read
  // is kept, while style specifications add up.
  EXPECT_STREQ(file->FindDocTitle("-//M//DTD MERGE//EN"), "FIRST");
  EXPECT_STREQ(file->FindVerbatim("-//M//DTD MERGE//EN"), "A");
  EXPECT_EQ(file->FindDocType("-//IGNORED//EN"), nullptr);
  // Asking for the keyword itself shows that it was not stored as an identifier.
  EXPECT_EQ(file->FindDocType("PUBLIC"), nullptr);
}

TEST_F(EntityRcTest, IncludedFilesAreSearchedInFileOrder) {
  CountedRef<EntityRc> file = Use(kFixtures + "include/entityrc");
  // Each relative path is resolved against the folder of the file that contains it: the included
  // association lies below include/inc, its neighbours below include.
  EXPECT_EQ(Specs(*file, "-//D//EN"),
            (std::vector<std::string>{"0 Before=" + kFixtures + "include/before.ssh",
                                      "0 Included=" + kFixtures + "include/inc/included.ssh",
                                      "0 After=" + kFixtures + "include/after.ssh"}));
  // The entries after the include went to an anonymous file linked after it.
  ASSERT_EQ(file->Includes().size(), 2u);
  // The link keeps the path as the statement spells it. The anonymous part that follows has
  // neither a path nor a file name, which is how the two kinds of link are told apart.
  EXPECT_EQ(file->Includes()[0].path.value_or(""), "inc/included");
  EXPECT_FALSE(file->Includes()[1].path.has_value());
  EXPECT_EQ(file->Includes()[1].file->FileName(), nullptr);
  // The first text in reading order wins, across files. The title stands before the include, so
  // the main file answers; its verbatim list stands after the include, so the included file
  // answers first.
  EXPECT_STREQ(file->FindDocTitle("-//D//EN"), "MAIN-TITLE");
  EXPECT_STREQ(file->FindVerbatim("-//D//EN"), "INCLUDED-VERBATIM");
  // This look-up takes the full path, not the relative spelling kept in the link, and answers the
  // very object the link holds.
  EXPECT_EQ(file->IncludesPath((kFixtures + "include/inc/included").c_str()),
            file->Includes()[0].file);
}

TEST_F(EntityRcTest, FilesThatIncludeEachOther) {
  CountedRef<EntityRc> a = Use(kFixtures + "cycle/a");
  // Files that include each other are accepted without a message, so the links form a loop and
  // each search over them has to end by itself.
  EXPECT_TRUE(context_.Messages().empty());
  EXPECT_EQ(Specs(*a, "-//B//EN"), std::vector<std::string>{"0 B=" + kFixtures + "cycle/b.ssh"});
  // An identifier found nowhere forces the search through the whole loop. It must come back empty
  // instead of going round again; the title look-up and the removal below face the same loop.
  EXPECT_EQ(Specs(*a, "-//UNKNOWN//EN"), std::vector<std::string>{});
  EXPECT_EQ(a->FindDocTitle("-//UNKNOWN//EN"), nullptr);
  EntityRc* b = a->IncludesPath((kFixtures + "cycle/b").c_str());
  ASSERT_NE(b, nullptr);
  // Following the links from b leads back to a, and the answer is the file reached, not a yes or
  // no.
  EXPECT_EQ(b->Reaches(a.Get()), a);
  EXPECT_EQ(b->IncludesPath((kFixtures + "cycle/c").c_str()), nullptr);
  EXPECT_EQ(a->RemoveStyleSpec("-//UNKNOWN//EN", "x", "x", 0), 0);
}

TEST_F(EntityRcTest, SecondIncludeOfAReachedFile) {
  // The returned reference is dropped at once. Only the messages matter here, and the context
  // keeps them.
  Use(kFixtures + "twice");
  // A repeated include is reported once, with the full path of the file it names as the text,
  // unlike the plain loop in the test above, which gives no message.
  EXPECT_EQ(MessageTexts(13), std::vector<std::string>{kFixtures + "cycle/b"});
  EXPECT_EQ(context_.Messages().size(), 1u);
}

TEST_F(EntityRcTest, DeepIncludesAreRefused) {
  for (int i = 0; i < 70; ++i) {
    // Each file includes the next, rc0 to rc69. The last one names rc70, which is not written, but
    // the depth limit ends the reading well before that, so the missing file adds no message.
    scratch_.WriteFile("rc" + std::to_string(i),
                       "PUBLIC \"-//L" + std::to_string(i) + "//EN\" DOCTITLE \"T\" ENTITYRC \"rc" +
                           std::to_string(i + 1) + "\"");
  }
  CountedRef<EntityRc> top = Use(scratch_ / "rc0");
  // A limit, not a recursion: "Error in ENTITYRC", once.
  EXPECT_TRUE(MessageTexts(13).empty());
  ASSERT_EQ(context_.Messages().size(), 1u);
  EXPECT_EQ(context_.Messages()[0].number, 14);
  // The limit allows 64 files in a chain, rc0 to rc63. The title of rc63 is found from the top
  // through 63 links, and rc64 was not read. What was read before the limit stays usable.
  EXPECT_STREQ(top->FindDocTitle("-//L63//EN"), "T");
  EXPECT_EQ(top->FindDocTitle("-//L64//EN"), nullptr);
}

TEST_F(EntityRcTest, IncludesThroughLinkedFoldersStop) {
  // Both links point to the folder itself, so a/rc, b/rc, a/b/rc and so on are one file under ever
  // new names. Each reading asks for two more: 1, 2, 4 names and so on, already 255 in the first
  // eight levels. A limit on depth alone would not hold this back.
  scratch_.WriteFile("rc",
                     "PUBLIC \"-//R//EN\" DOCTITLE \"T\" ENTITYRC \"a/rc\" ENTITYRC \"b/rc\"");
  std::filesystem::create_directory_symlink(".", scratch_ / "a");
  std::filesystem::create_directory_symlink(".", scratch_ / "b");
  CountedRef<EntityRc> top = Use(scratch_ / "rc");
  // Names past the system's limit of links do not open; the others were read, 256 of them.
  int read = 0;
  for (OwnerListItem* item = EntityRcs().First(); item; item = item->Next()) {
    // Only files in which the document type was found are counted, so a listed name that could not
    // be opened does not distort the number.
    if (static_cast<EntityRc*>(item)->FindDocType("-//R//EN")) ++read;
  }
  EXPECT_EQ(read, EntityRc::kMaxFilesPerLoad);
  // Every name is another: what stops them is the limits (14), nothing recurs (13).
  EXPECT_FALSE(context_.Messages().empty());
  for (const auto& message : context_.Messages()) EXPECT_EQ(message.number, 14);
  EXPECT_STREQ(top->FindDocTitle("-//R//EN"), "T");
}

TEST_F(EntityRcTest, SyntaxErrorStopsReadingAndBlocksRewrites) {
  std::string path = Copy("error");
  const std::string before = test::ReadWholeFile(path);
  CountedRef<EntityRc> file = Use(path);
  EXPECT_EQ(context_.MessageNumbers(), std::vector<int>{14});
  // What was read before the error remains available to look-ups; only changes are refused.
  EXPECT_EQ(Specs(*file, "-//E//EN"), std::vector<std::string>{"0 Kept=" + scratch_ / "kept.ssh"});
  EXPECT_TRUE(file->ReadFailed());
  EXPECT_EQ(file->AddStyleSpec("-//E//EN", "New", "new.ssh", 0, 1), nullptr);
  // Name, path and kind all match the association, so the 0 comes from the failed reading and not
  // from a mismatch.
  EXPECT_EQ(file->RemoveStyleSpec("-//E//EN", "kept", (scratch_ / "kept.ssh").c_str(), 0), 0);
  // A rewrite is made from memory, which holds just the part before the error. Saving it would
  // lose the rest of the user's file.
  EXPECT_EQ(file->Write(nullptr), 0);
  EXPECT_EQ(test::ReadWholeFile(path), before);
  // The refused calls must leave memory alone as well: neither was "New" added nor "Kept" removed.
  EXPECT_EQ(Specs(*file, "-//E//EN").size(), 1u);
}

TEST_F(EntityRcTest, DefaultsBesideTheDtd) {
  scratch_.WriteFile("entityrc", "PUBLIC \"-//HAS//EN\" STYLESPEC \"Own\" \"own.ssh\"");
  // The files are empty because their presence beside the DTD is what counts. The one called
  // bare.dtd has no companion, so it yields no default.
  for (const char* name : {"x.dtd", "x.ssh", "n.dtd", "n.ssh", "n.nav", "y", "y.ssh", "h.dtd",
                           "h.ssh", "h.nav", "bare.dtd"}) {
    scratch_.WriteFile(name, "");
  }
  CountedRef<EntityRc> file = Use(scratch_ / "entityrc");
  struct Case {
    const char* dtd;
    const char* publicId;
    std::vector<std::string> expected;
  };
  const std::string s = scratch_.Path() + "/";
  // A default is the DTD's path with its extension replaced, or added when there is none: x.dtd
  // gives x.ssh, y gives y.ssh. The document type of h.dtd has an association of its own, so h.ssh
  // and h.nav are passed over although both exist.
  const Case cases[] = {
      {"x.dtd", "-//NONE//EN", {"0 Default Style Sheet=" + s + "x.ssh"}},
      {"n.dtd", "-//NONE//EN",
       {"0 Default Style Sheet=" + s + "n.ssh", "1 Default Navigator=" + s + "n.nav"}},
      {"y", nullptr, {"0 Default Style Sheet=" + s + "y.ssh"}},
      {"h.dtd", "-//HAS//EN", {"0 Own=" + s + "own.ssh"}},
      {"bare.dtd", "-//NONE//EN", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Specs(*file, c.publicId, (s + c.dtd).c_str(), true), c.expected) << c.dtd;
  }
  // The same DTD with the flag off gives nothing, though x.ssh is there: defaults come only on
  // request.
  EXPECT_EQ(Specs(*file, "-//NONE//EN", (s + "x.dtd").c_str(), false), std::vector<std::string>{});
}

TEST_F(EntityRcTest, RemoveRewritesTheFileThatHoldsTheAssociation) {
  // The whole folder is copied because the removals below rewrite files in it, and the relative
  // paths must still fit.
  std::string folder = Copy("include");
  std::string mainPath = folder + "/entityrc";
  std::string includedPath = folder + "/inc/included";
  const std::string mainBefore = test::ReadWholeFile(mainPath);
  CountedRef<EntityRc> file = Use(mainPath);
  // The kind must match, and the identifier; the name may differ in case.
  EXPECT_EQ(file->RemoveStyleSpec("-//D//EN", "included", (folder + "/inc/included.ssh").c_str(),
                                  1),
            0);
  // Same name and kind but another path: nothing is removed, so a name alone does not identify an
  // association.
  EXPECT_EQ(file->RemoveStyleSpec("-//D//EN", "included", (folder + "/other.ssh").c_str(), 0), 0);
  EXPECT_EQ(file->RemoveStyleSpec("-//d//en", "INCLUDED",
                                  (folder + "/inc/included.ssh").c_str(), 0),
            1);
  // The call went to the main file, but the association lives in the included one, and only the
  // file that holds it is written.
  EXPECT_EQ(test::ReadWholeFile(mainPath), mainBefore);
  EXPECT_EQ(test::ReadWholeFile(includedPath),
            "--*************  ENTITYRC DEFINITIONS AND MAPPING  *************--\r\n"
            "\r\nPUBLIC \"-//D//EN\"\r\n\tDOCTITLE \"INCLUDED-TITLE\"\r\n"
            "\tVERBATIM \"INCLUDED-VERBATIM\"");
  // An association written after the include lives in this file.
  EXPECT_EQ(file->RemoveStyleSpec("-//D//EN", "After", "after.ssh", 0), 1);
  // The part after the include is saved in its place behind the ENTITYRC statement, so PUBLIC is
  // repeated there. The relative "after.ssh" matched because it means the same path as the stored
  // association.
  EXPECT_EQ(test::ReadWholeFile(mainPath),
            "--*************  ENTITYRC DEFINITIONS AND MAPPING  *************--\r\n"
            "\r\nPUBLIC \"-//D//EN\"\r\n\tDOCTITLE \"MAIN-TITLE\"\r\n"
            "\tSTYLESPEC \"Before\" \"before.ssh\"\r\nENTITYRC \"inc/included\"\r\n"
            "PUBLIC \"-//D//EN\"\r\n\tVERBATIM \"AFTER-VERBATIM\"");
  EXPECT_EQ(Specs(*file, "-//D//EN"),
            std::vector<std::string>{"0 Before=" + folder + "/before.ssh"});
}

TEST_F(EntityRcTest, NamesWithBothQuotesAndAnAmpersand) {
  // The file does not exist yet. Loading it still gives an object to work on, and the first
  // addition creates it.
  std::string path = scratch_ / "new-entityrc";
  CountedRef<EntityRc> file = Use(path);
  const char* name = "Shop \"A\" & 'B'";
  ASSERT_NE(file->AddStyleSpec("-//Q//EN", name, "shop.ssh", 0, 0), nullptr);
  std::string written = test::ReadWholeFile(path);
  // Inside double quotes a quote is written as &Q; and an ampersand as &A;, while single quotes
  // stand as they are. Escaping the ampersand keeps a name that contains the text "&Q;" from
  // reading back as a quote.
  EXPECT_NE(written.find("STYLESPEC \"Shop &Q;A&Q; &A; 'B'\" \"shop.ssh\""), std::string::npos)
      << written;
  EntityRcs().ReloadAll();
  EXPECT_EQ(Specs(*file, "-//Q//EN"),
            std::vector<std::string>{std::string("0 ") + name + "=" + scratch_ / "shop.ssh"});
  // Single-quoted literals are kept as read.
  scratch_.WriteFile("single", "PUBLIC \"-//S//EN\" STYLESPEC 'a&Q;b' \"x&A;y\"");
  // The escapes apply to double-quoted literals only: 'a&Q;b' keeps its five characters of markup
  // text, while "x&A;y" becomes x&y.
  EXPECT_EQ(Specs(*Use(scratch_ / "single"), "-//S//EN"),
            std::vector<std::string>{"0 a&Q;b=" + scratch_ / "x&y"});
}

TEST_F(EntityRcTest, FailedSavesKeepFileAndMemory) {
  std::string path = scratch_ / "entityrc";
  std::filesystem::copy(kFixtures + "golden/entityrc", path);
  const std::string before = test::ReadWholeFile(path);
  CountedRef<EntityRc> file = Use(path);
  const std::vector<std::string> book = Specs(*file, "-//X//DTD BOOK//EN");
  ASSERT_EQ(book.size(), 3u);
  {
    // The heading line of a rewritten file is alone longer than 60 characters, so a save cannot
    // finish within this limit. It is lifted at the end of the block, before the files are
    // compared and the removal is tried again.
    test::FileSizeLimit limit(40);
    EXPECT_EQ(file->AddStyleSpec("-//A//DTD ARTICLE//EN", "Extra", "extra.ssh", 0, 1), nullptr);
    // This addition needs a new document type as well as the association, so a failed save has two
    // things to take back.
    EXPECT_EQ(file->AddStyleSpec("-//NEW//EN", "New", "new.ssh", 0, 1), nullptr);
    EXPECT_EQ(file->RemoveStyleSpec("-//X//DTD BOOK//EN", "screen",
                                    (scratch_ / "book.ssh").c_str(), 0),
              0);
  }
  // The old content survives whole because a save does not write over it until the new text is
  // complete, and the folder listing shows that the unfinished copy is gone.
  EXPECT_EQ(test::ReadWholeFile(path), before);
  EXPECT_EQ(scratch_.List(), std::vector<std::string>{"entityrc"});
  EXPECT_EQ(Specs(*file, "-//X//DTD BOOK//EN"), book);
  EXPECT_EQ(Specs(*file, "-//A//DTD ARTICLE//EN"), std::vector<std::string>{});
  // An empty list of associations would not be enough: the document type entry itself must have
  // disappeared from memory.
  EXPECT_EQ(file->FindDocType("-//NEW//EN"), nullptr);
  // Once writing works again, so do the changes.
  EXPECT_EQ(file->RemoveStyleSpec("-//X//DTD BOOK//EN", "screen",
                                  (scratch_ / "book.ssh").c_str(), 0),
            1);
  EXPECT_EQ(Specs(*file, "-//X//DTD BOOK//EN").size(), 2u);
}

TEST_F(EntityRcTest, ListDeletesTheLeastRecentlyRequestedIdleFile) {
  for (int i = 0; i < 7; ++i) scratch_.WriteFile(std::string("f").append(std::to_string(i)), "");
  // A call whose result is ignored drops its use at once, so that file is idle and may be deleted
  // by a later request.
  auto load = [&](int i) {
    return EntityRcs().Load(nullptr, (scratch_ / std::string("f").append(std::to_string(i))).c_str());
  };
  auto names = [&] {
    std::vector<std::string> listed;
    for (OwnerListItem* item = EntityRcs().First(); item; item = item->Next()) {
      // FileName may be null for an anonymous part, which a string cannot be made from. These
      // files are empty, have no includes, and so all have names.
      listed.push_back(static_cast<EntityRc*>(item)->FileName());
    }
    return listed;
  };
  // Holding this reference keeps f0 in use for the whole test, at the front of the list, where it
  // would otherwise be the first to go.
  CountedRef<EntityRc> inUse = load(0);
  for (int i = 1; i < 5; ++i) load(i);
  // One file before the one requested: nothing goes.
  load(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f2", "f3", "f4", "f1"}));
  // Five before a new one: the first idle file goes, never the one in use.
  load(5);
  EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f3", "f4", "f1", "f5"}));
  load(5);
  // Requesting the file that is already last changes neither the order nor the contents.
  EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f3", "f4", "f1", "f5"}));
  load(6);
  // Again five files stand before the new one. The search skips f0, which is held, and deletes f3,
  // the next from the front.
  EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f4", "f1", "f5", "f6"}));
}

}  // namespace
}  // namespace vm
