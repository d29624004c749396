// CATALOG files: precedence, statements, errors, recursive includes, the list and reloading.
#include "sgml/resources/Catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sgml/FreshResourceLists.h"
#include "sgml/resources/CatalogList.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/MemInStream.h"
#include "sgml/resources/StorageName.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// The path ends in a slash, so tests append file names directly. VM_FIXTURES_DIR has to be a
// string literal, because it is joined with the next one at compile time.
const std::string kDir = VM_FIXTURES_DIR "/sgml/catalog/";

// GoogleTest builds a new fixture object for each test, so recorded messages and resource lists do
// not carry over from one test to the next.
class CatalogTest : public ::testing::Test {
 protected:
  // Declared before the lists, so it is built first and destroyed last: the context is there for
  // as long as the lists are.
  test::TestContext context_{"/tmp", "/home/engine/"};
  test::FreshResourceLists lists_;

  // A catalog from the list, with a use held for the test.
  CountedRef<Catalog> Use(const std::string& path) { return Catalogs().Load(path.c_str()); }
  static std::string Public(Catalog* catalog, const char* publicId) {
    CountedRef<StorageName> found = catalog->ResolvePublic(publicId, 1);
    return found ? found->GetPath() : "<none>";
  }
  // The texts of the messages with this number, in the order they were recorded.
  std::vector<std::string> MessageTexts(int number) const {
    std::vector<std::string> texts;
    for (const test::RecordedMessage& m : context_.Messages()) {
      if (m.number == number) texts.push_back(m.text);
    }
    return texts;
  }
};

// The first match in file order wins, and an included catalog counts at the place of its include
// statement. Y is defined in the included catalog and again after the include, so it resolves to
// "ysub" and not to "y1". X resolves to "x1" although "x2" follows later.
TEST_F(CatalogTest, IncludesKeepTheFileOrder) {
  CountedRef<Catalog> main = Use(kDir + "precedence/catalog");
  EXPECT_EQ(Public(main.Get(), "-//T//X//EN"), kDir + "precedence/x1");
  EXPECT_EQ(Public(main.Get(), "-//T//Y//EN"), kDir + "precedence/sub/ysub");
  EXPECT_EQ(Public(main.Get(), "-//T//Z//EN"), "<none>");
  EXPECT_TRUE(context_.Messages().empty());
  // The entries after the include live in an anonymous catalog linked after it.
  ASSERT_EQ(main->Includes().size(), 2u);
  // FindPublic gives the entry with its storage name as written, here without a folder. The full
  // path appears only when a name is resolved.
  EXPECT_EQ(main->Includes()[1]->FindPublic("-//T//Y//EN")->storage, "y1");
  EXPECT_EQ(main->Includes()[1]->FindPublic("-//T//X//EN")->storage, "x2");
}

TEST_F(CatalogTest, ExtIdResolvesThroughTheCatalog) {
  CountedRef<Catalog> main = Use(kDir + "precedence/catalog");
  // The public identifier is in lower case with blanks around it, yet finds the entry that the
  // test above asks for as "-//T//Y//EN". The catalog's answer also wins over "x.sgm".
  CountedRef<ExtId> id = ExtId::Make(main.Get(), nullptr, "x", "x.sgm", " -//t//y//en ");
  EXPECT_EQ(id->GetPath().value_or(""), kDir + "precedence/sub/ysub");
}

// An entity is looked up by its name together with the number beside it: "iso" is found with 1 and
// not with 0. Names keep their case, so "logo" and "Logo" are two entries, and "BOOK" does not
// find "book".
TEST_F(CatalogTest, EntityAndDoctypeStatements) {
  CountedRef<Catalog> catalog = Use(kDir + "entities");
  // Stops the test here if the entry is missing, because the next line dereferences the pointer.
  ASSERT_NE(catalog->FindEntity("", 1), nullptr);
  EXPECT_EQ(catalog->FindEntity("", 1)->storage, "name");
  EXPECT_EQ(catalog->FindEntity("file", 0), nullptr);
  EXPECT_EQ(catalog->FindEntity("iso", 1)->storage, "iso.ent");
  EXPECT_EQ(catalog->FindEntity("iso", 0), nullptr);
  EXPECT_EQ(catalog->FindEntity("logo", 0)->storage, "art/logo.gif");
  EXPECT_EQ(catalog->FindEntity("Logo", 0)->storage, "art/Logo2.gif");
  EXPECT_EQ(catalog->FindDoctype("book")->storage, "book.dtd");
  EXPECT_EQ(catalog->FindDoctype("Chapter")->storage, "chapter.dtd");
  EXPECT_EQ(catalog->FindDoctype("BOOK"), nullptr);
  CountedRef<StorageName> logo = catalog->ResolveEntity("logo", 0, 1);
  EXPECT_EQ(logo->GetPath(), kDir + "art/logo.gif");
  EXPECT_EQ(catalog->ResolveDoctype("book", 1)->GetPath(), kDir + "book.dtd");
  EXPECT_TRUE(context_.Messages().empty());
}

// The error is reported once as message 12 and ends the reading: the entry before the bad
// statement stays usable, and the one after it is never seen.
TEST_F(CatalogTest, UnquotedPublicIdentifierStopsReading) {
  CountedRef<Catalog> catalog = Use(kDir + "unquoted-public");
  EXPECT_EQ(context_.MessageNumbers(), std::vector<int>{12});
  EXPECT_EQ(Public(catalog.Get(), "-//OK//EN"), kDir + "ok.dtd");
  EXPECT_EQ(Public(catalog.Get(), "-//AFTER//EN"), "<none>");
}

TEST_F(CatalogTest, StatementCutOffByTheEnd) {
  // Each text ends inside a statement or, in the last one, inside an open comment. The two that
  // begin with PUBLIC hold one complete entry first, and that entry has to survive the error.
  for (const std::string text : {"PUBLIC \"-//A//EN\" a PUBLIC", "DOCTYPE x",
                                 "ENTITY", "PUBLIC \"-//A//EN\" a -- open"}) {
    // A context of its own for each text, so each is checked for exactly one message.
    test::TestContext context;
    // A catalog without a path, outside the list: the statements come straight from memory through
    // Parse.
    Catalog catalog(nullptr);
    MemInStream in(text.data(), text.size());
    catalog.Parse(in);
    EXPECT_EQ(context.MessageNumbers(), std::vector<int>{12}) << text;
    if (text.starts_with("PUBLIC")) {
      EXPECT_NE(catalog.FindPublic("-//A//EN"), nullptr);
    }
  }
}

TEST_F(CatalogTest, CatalogOperandMustBeALiteral) {
  // Debian's system catalog includes with unquoted paths: those statements are dropped.
  const std::string text = "CATALOG /etc/sgml/docbook.cat PUBLIC \"-//A//EN\" a";
  Catalog catalog(nullptr);
  MemInStream in(text.data(), text.size());
  catalog.Parse(in);
  EXPECT_TRUE(catalog.Includes().empty());
  EXPECT_NE(catalog.FindPublic("-//A//EN"), nullptr);
  // Unlike an unquoted public identifier, the unquoted path gives no message, and reading goes on
  // to the PUBLIC statement behind it.
  EXPECT_TRUE(context_.Messages().empty());
}

TEST_F(CatalogTest, CatalogThatIncludesItself) {
  CountedRef<Catalog> catalog = Use(kDir + "self");
  // Message 11 carries the path of the refused file. Refusing the include does not end the reading
  // of the catalog, and both of its entries resolve below.
  EXPECT_EQ(MessageTexts(11), std::vector<std::string>{kDir + "self"});
  EXPECT_EQ(context_.Messages().size(), 1u);
  EXPECT_EQ(Public(catalog.Get(), "-//S1//EN"), kDir + "s1.dtd");
  EXPECT_EQ(Public(catalog.Get(), "-//S2//EN"), kDir + "s2.dtd");
}

TEST_F(CatalogTest, CatalogsThatIncludeEachOther) {
  // The order matters: loading a also reads b, while a is still being read. The second call then
  // asks for a catalog that has already been read.
  CountedRef<Catalog> a = Use(kDir + "mutual/a");
  CountedRef<Catalog> b = Use(kDir + "mutual/b");
  // b was read while a was, so its include of a was refused.
  EXPECT_EQ(MessageTexts(11), std::vector<std::string>{kDir + "mutual/a"});
  auto resolvesAll = [&](Catalog* from) {
    const std::pair<const char*, const char*> defined[] = {{"-//A//EN", "mutual/a.dtd"},
                                                           {"-//A2//EN", "mutual/a2.dtd"},
                                                           {"-//B//EN", "mutual/b.dtd"},
                                                           {"-//B2//EN", "mutual/b2.dtd"}};
    for (const auto& [id, file] : defined) EXPECT_EQ(Public(from, id), kDir + file);
    // An identifier that nobody defines is the hard case: no match ends the search early, so it
    // has to come to an end by itself even when the catalogs link in a circle.
    EXPECT_EQ(Public(from, "-//UNKNOWN//EN"), "<none>");
  };
  resolvesAll(a.Get());
  // With its include of a refused, b has no link back, so it does not see the entries of a,
  // although a sees those of b.
  EXPECT_EQ(Public(b.Get(), "-//A//EN"), "<none>");
  EXPECT_TRUE(a->Reaches((kDir + "mutual/b").c_str()));
  EXPECT_FALSE(b->Reaches((kDir + "mutual/a").c_str()));
  // Reading both again links them both ways: every search still ends.
  Catalogs().ReloadAll();
  resolvesAll(a.Get());
  resolvesAll(b.Get());
  EXPECT_TRUE(b->Reaches((kDir + "mutual/a").c_str()));
  // No such catalog is linked, so the walk has to go round the circle of a and b and still stop.
  EXPECT_FALSE(a->Reaches((kDir + "mutual/c").c_str()));
  // Still the one message from the first load: reloading refused nothing.
  EXPECT_EQ(context_.Messages().size(), 1u);
}

TEST_F(CatalogTest, DeepIncludesAreRefused) {
  test::ScratchDir scratch;
  // Each file defines one identifier and includes the next, so c0 starts a chain deeper than the
  // limit.
  for (int i = 0; i < 70; ++i) {
    scratch.WriteFile(std::string("c").append(std::to_string(i)),
                      "PUBLIC \"-//L" + std::to_string(i) + "//EN\" f" + std::to_string(i) +
                          " CATALOG \"c" + std::to_string(i + 1) + "\"");
  }
  CountedRef<Catalog> top = Use(scratch / "c0");
  // A limit, not a recursion: "Error in CATALOG", once.
  EXPECT_TRUE(MessageTexts(11).empty());
  ASSERT_EQ(context_.Messages().size(), 1u);
  EXPECT_EQ(context_.Messages()[0].number, 12);
  // c0 to c63 are read, which makes 64 levels; the include of c64 is refused. The levels above the
  // limit keep their entries.
  EXPECT_EQ(Public(top.Get(), "-//L63//EN"), scratch / "f63");
  EXPECT_EQ(Public(top.Get(), "-//L64//EN"), "<none>");
}

TEST_F(CatalogTest, IncludesThroughLinkedFoldersStop) {
  // Every level names the same file twice more under a longer name: 2^64 names without a bound.
  test::ScratchDir scratch;
  scratch.WriteFile("c", "PUBLIC \"-//C//EN\" c.dtd CATALOG \"a/c\" CATALOG \"b/c\"");
  // Both links point to the folder they stand in, so "a/c", "b/c" and "a/b/c" all open the same
  // file under different names.
  std::filesystem::create_directory_symlink(".", scratch / "a");
  std::filesystem::create_directory_symlink(".", scratch / "b");
  CountedRef<Catalog> top = Use(scratch / "c");
  // Names past the system's limit of links do not open; the others were read, 256 of them.
  int read = 0;
  for (OwnerListItem* item = Catalogs().First(); item; item = item->Next()) {
    // Only a catalog whose file was read holds this entry, so names that did not open are not
    // counted.
    if (static_cast<Catalog*>(item)->FindPublic("-//C//EN")) ++read;
  }
  EXPECT_EQ(read, Catalog::kMaxFilesPerLoad);
  // Every name is another: what stops them is the limits (12), nothing recurs (11).
  EXPECT_FALSE(context_.Messages().empty());
  for (const auto& message : context_.Messages()) EXPECT_EQ(message.number, 12);
  EXPECT_EQ(Public(top.Get(), "-//C//EN"), scratch / "c.dtd");
}

TEST_F(CatalogTest, SixthCatalogEvictsTheOldestUnused) {
  test::ScratchDir scratch;
  for (int i = 0; i < 7; ++i) scratch.WriteFile(std::string("c").append(std::to_string(i)), "");
  // The result holds a use. Where the caller drops it at once, as the loop below does, the catalog
  // stays in the list but is unused and may be evicted.
  auto load = [&](int i) { return Catalogs().Load((scratch / std::string("c").append(std::to_string(i))).c_str()); };
  CountedRef<Catalog> inUse = load(0);
  for (int i = 1; i < 5; ++i) load(i);
  EXPECT_EQ(Catalogs().Count(), 5);
  // Loading c1 again makes it the most recently used. The raw pointer holds no use; it serves only
  // to ask the list whether the catalog is still there.
  Catalog* oldestUnused = Catalogs().Load((scratch / "c1").c_str()).Get();
  // c1 went to the end; c2 is now the oldest unused one.
  Catalog* sixth = load(5).Get();
  // c5 came in and c2 went, so the count stays at five.
  EXPECT_EQ(Catalogs().Count(), 5);
  // c0 was loaded before all the others, but the use held above protects it.
  EXPECT_TRUE(Catalogs().Holds(inUse.Get()));
  EXPECT_TRUE(Catalogs().Holds(oldestUnused));
  EXPECT_TRUE(Catalogs().Holds(sixth));
  std::string path;
  for (OwnerListItem* item = Catalogs().First(); item; item = item->Next()) {
    static_cast<Catalog*>(item)->GetPath(path);
    EXPECT_NE(path, scratch / "c2");
  }
}

TEST_F(CatalogTest, CatalogsInUseAreNeverEvicted) {
  test::ScratchDir scratch;
  std::vector<CountedRef<Catalog>> used;
  for (int i = 0; i < 8; ++i) {
    scratch.WriteFile(std::string("c").append(std::to_string(i)), "");
    used.push_back(Use(scratch / std::string("c").append(std::to_string(i))));
  }
  // Every catalog is held in the vector, so none can make room and the list grows past the five it
  // otherwise keeps.
  EXPECT_EQ(Catalogs().Count(), 8);
}

TEST_F(CatalogTest, ReloadAllReadsChangedFiles) {
  test::ScratchDir scratch;
  scratch.WriteFile("main", "PUBLIC \"-//A//EN\" one.dtd CATALOG \"old\"");
  scratch.WriteFile("old", "PUBLIC \"-//OLD//EN\" old.dtd");
  scratch.WriteFile("new", "PUBLIC \"-//NEW//EN\" new.dtd");
  CountedRef<Catalog> main = Use(scratch / "main");
  EXPECT_EQ(Public(main.Get(), "-//OLD//EN"), scratch / "old.dtd");
  scratch.WriteFile("main", "PUBLIC \"-//A//EN\" two.dtd CATALOG \"new\"");
  // The catalogs are read again in place: the reference taken before the reload gives the new
  // entries afterwards.
  Catalogs().ReloadAll();
  EXPECT_EQ(Public(main.Get(), "-//A//EN"), scratch / "two.dtd");
  EXPECT_EQ(Public(main.Get(), "-//NEW//EN"), scratch / "new.dtd");
  EXPECT_EQ(Public(main.Get(), "-//OLD//EN"), "<none>");
  // The old include lost its last user and went.
  EXPECT_EQ(Catalogs().Count(), 2);
}

TEST_F(CatalogTest, PathWithoutFolderIsNotRead) {
  Catalog catalog("catalog");
  std::string path;
  // A bare file name has no folder to build a path from, so GetPath answers 0 and the catalog
  // still counts as unread. The directory text checked below is a single backslash, written as an
  // escape.
  EXPECT_EQ(catalog.GetPath(path), 0);
  EXPECT_TRUE(catalog.NeedsReading());
  EXPECT_STREQ(catalog.DirectoryText(), "\\");
}

}  // namespace
}  // namespace vm
