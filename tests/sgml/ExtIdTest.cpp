// External identifiers: normalisation, resolution order, equality, formatting, storage names.
#include "sgml/resources/ExtId.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/RecordingResolver.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/StorageName.h"
#include "support/TestContext.h"

namespace vm {
namespace {

TEST(ExtIdNormalizeTest, Table) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // Control characters count as blanks, so the fifth input ends up as "AB CD". Its literal is
  // split because "\x01ab" would be read as one long hexadecimal escape. Accented Latin-1 letters
  // are raised too: 0xe9 becomes 0xc9.
  const Case cases[] = {
      {"  -//a//DTD \t x  //EN ", "-//A//DTD X //EN"},
      {" \t\r\n ", ""},
      {"", ""},
      {"-//x//notation  y//en", "-//X//NOTATION Y//EN"},
      {"\x01" "ab\x1f" "cd\x01", "AB CD"},
      {"caf\xe9 \xe0", "CAF\xc9 \xc0"},
  };
  for (const Case& c : cases) {
    std::string text = c.input;
    ExtIdNormalize(text);
    EXPECT_EQ(text, c.expected) << '"' << c.input << '"';
    // The second form works on a character buffer. The string keeps its old size when the text
    // gets shorter, so the result is compared up to its terminating null and not as a string
    // object.
    std::string inPlace = c.input;
    EXPECT_STREQ(ExtIdNormalize(inPlace.data()), c.expected.c_str());
  }
}

TEST(ExtIdNormalizeTest, LongIdentifierIsKeptWhole) {
  // Three characters in front, 593 letters and four at the end make 600, so a fixed buffer of a
  // smaller size would show as a cut.
  std::string text = "-//" + std::string(600 - 3 - 4, 'a') + "//EN";
  ASSERT_EQ(text.size(), 600u);
  ExtIdNormalize(text);
  EXPECT_EQ(text, "-//" + std::string(593, 'A') + "//EN");
}

class ExtIdResolutionTest : public ::testing::Test {
 protected:
  // Declared first because the next member interns its text in the engine's name table while the
  // fixture is being built.
  test::TestContext context_{"/tmp", "/home/engine/"};
  CountedRef<Atom> base_ = Atom::Intern(EngineNameTable(), "/docs/manual/");
  test::RecordingResolver resolver_{"/store/"};

};

TEST_F(ExtIdResolutionTest, OrderOfQuestions) {
  // A key is the question as the resolver hears it: a word for the kind, then the identifier.
  // Public identifiers arrive normalised, so the key must be in capitals with single spaces.
  resolver_.answers["public -//KNOWN//DTD X//EN"] = "known.dtd";
  resolver_.answers["general logo"] = "art/logo.gif";
  resolver_.answers["parameter iso"] = "ents/iso.ent";
  resolver_.answers["doctype BOOK"] = "book.dtd";
  struct Case {
    const char* name;
    const char* systemId;
    const char* publicId;
    int kind;
    const char* expectedPath;  // none: unresolved
    std::vector<std::string> expectedAsked;
  };
  // The public identifier is asked first. Without an answer the system identifier is taken against
  // the base directory. The name is asked only when both are absent, with the kind choosing the
  // word, and an unanswered name becomes a file in the base directory: chap1 gives
  // /docs/manual/chap1. With nothing given, nothing is asked.
  const Case cases[] = {
      {"x", "sys.dtd", "-//known//dtd  x//en", kExtDocType, "/store/known.dtd",
       {"public -//KNOWN//DTD X//EN +fallback"}},
      // The system identifier never reaches the resolver.
      {"x", "sub/../sys.dtd", "-//UNKNOWN//EN", kExtDocType, "/docs/manual/sys.dtd",
       {"public -//UNKNOWN//EN +fallback"}},
      {"x", "/abs/sys.dtd", nullptr, kExtGeneralEntity, "/abs/sys.dtd", {}},
      {"logo", nullptr, nullptr, kExtGeneralEntity, "/store/art/logo.gif",
       {"general logo +fallback"}},
      {"iso", nullptr, nullptr, kExtParameterEntity, "/store/ents/iso.ent",
       {"parameter iso +fallback"}},
      {"BOOK", nullptr, nullptr, kExtDocType, "/store/book.dtd", {"doctype BOOK +fallback"}},
      {"chap1", nullptr, nullptr, kExtGeneralEntity, "/docs/manual/chap1",
       {"general chap1 +fallback"}},
      {"fig\\a", nullptr, nullptr, kExtGeneralEntity, "/docs/manual/fig\\a",
       {"general fig\\a +fallback"}},
      // Names that would leave their folder get no storage.
      {"../secret", nullptr, nullptr, kExtGeneralEntity, nullptr,
       {"general ../secret +fallback"}},
      {"a\\..\\..\\b", nullptr, nullptr, kExtGeneralEntity, nullptr,
       {"general a\\..\\..\\b +fallback"}},
      {"/etc/passwd", nullptr, nullptr, kExtGeneralEntity, nullptr,
       {"general /etc/passwd +fallback"}},
      {"C:boot.ini", nullptr, nullptr, kExtDocType, nullptr, {"doctype C:boot.ini +fallback"}},
      {nullptr, nullptr, nullptr, kExtGeneralEntity, nullptr, {}},
  };
  for (const Case& c : cases) {
    // One resolver serves all the cases, so the questions of the previous one have to be cleared.
    resolver_.asked.clear();
    CountedRef<ExtId> id = ExtId::Make(&resolver_, base_.Get(), c.name, c.systemId, c.publicId, c.kind);
    // The path is fetched before the questions are compared, so a question put twice, once on
    // creation and once here, would show up as an extra entry.
    std::optional<std::string> path = id->GetPath();
    SCOPED_TRACE(c.name ? c.name : "(no name)");
    if (c.expectedPath) {
      EXPECT_EQ(path.value_or("<none>"), c.expectedPath);
    } else {
      EXPECT_FALSE(path.has_value()) << *path;
    }
    EXPECT_EQ(resolver_.asked, c.expectedAsked);
  }
}

TEST_F(ExtIdResolutionTest, WithoutResolver) {
  struct Case {
    const char* name;
    const char* systemId;
    const char* expectedPath;
  };
  const Case cases[] = {
      {"n", "s.sgm", "/docs/manual/s.sgm"},
      {"n", nullptr, "/docs/manual/n"},
      {"../n", nullptr, nullptr},
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Each case has a public identifier, but with no resolver to ask it is passed over and the
    // system identifier or the name decides.
    CountedRef<ExtId> id = ExtId::Make(nullptr, base_.Get(), c.name, c.systemId, "-//P//EN");
    if (c.expectedPath) {
      EXPECT_EQ(id->GetPath().value_or("<none>"), c.expectedPath);
    } else {
      // An unresolved identifier is an ordinary state: there is no path or file name, and opening
      // answers null for reading and for writing, so callers have to check.
      EXPECT_FALSE(id->GetPath());
      EXPECT_EQ(id->OpenRead(), nullptr);
      EXPECT_EQ(id->OpenWrite(), nullptr);
      EXPECT_EQ(id->GetFileName(), nullptr);
    }
  }
}

TEST_F(ExtIdResolutionTest, NoBaseDirectoryMeansTheEngineHome) {
  CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, "sdata.map", nullptr);
  EXPECT_EQ(id->GetPath().value_or(""), "/home/engine/sdata.map");
}

TEST_F(ExtIdResolutionTest, EqualsTable) {
  // Two public identifiers lead to one file on purpose, to separate equality of identifiers from
  // equality of storage.
  resolver_.answers["public -//A//DTD X//EN"] = "same.dtd";
  resolver_.answers["public -//B//DTD X//EN"] = "same.dtd";
  auto make = [this](const char* name, const char* systemId, const char* publicId) {
    return ExtId::Make(&resolver_, base_.Get(), name, systemId, publicId);
  };
  struct Case {
    const char* label;
    CountedRef<ExtId> a;
    CountedRef<ExtId> b;
    bool equal;
  };
  // When both sides have public identifiers, these alone decide, even against the storage.
  // Otherwise the storage is compared, and for two unresolved identifiers the names. A missing
  // name then matches any, so "../x" equals an identifier with nothing at all. Names starting with
  // "../" are used because they get no storage.
  Case cases[] = {
      {"different public identifiers, one file", make("a", nullptr, "-//A//DTD X//EN"),
       make("a", nullptr, "-//B//DTD X//EN"), false},
      {"public identifiers equal but for case", make("a", nullptr, "-//Q//en"),
       make("b", "other", "-//q//EN"), true},
      {"storage compared case-blind", make("a", "Dir/File.SGM", nullptr),
       make("b", "dir/file.sgm", nullptr), true},
      {"storage differs", make("a", "dir/one.sgm", nullptr), make("a", "dir/two.sgm", nullptr),
       false},
      {"unresolved, one without a name", make("../x", nullptr, nullptr),
       make(nullptr, nullptr, nullptr), true},
      {"names case-blind", make("../Fig", nullptr, nullptr), make("../fIG", nullptr, nullptr),
       true},
      {"names differ", make("../fig1", nullptr, nullptr), make("../fig2", nullptr, nullptr),
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a->Equals(*c.b), c.equal) << c.label;
    // Asked both ways round, because a rule that looks at one side first could answer differently
    // when the sides are swapped.
    EXPECT_EQ(c.b->Equals(*c.a), c.equal) << c.label;
  }
}

TEST_F(ExtIdResolutionTest, Format) {
  // The first part present is shown, in the order public identifier, system identifier, name. The
  // system identifier appears as given and not as the resolved path.
  EXPECT_EQ(ExtId::Make(nullptr, base_.Get(), "n", "s", "-//p//en")->Format(), "PUBLIC \"-//P//EN\"");
  EXPECT_EQ(ExtId::Make(nullptr, base_.Get(), "n", "s.sgm", nullptr)->Format(), "SYSTEM \"s.sgm\"");
  EXPECT_EQ(ExtId::Make(nullptr, base_.Get(), "logo", nullptr, nullptr)->Format(), "logo");
  EXPECT_EQ(ExtId::Make(nullptr, base_.Get(), nullptr, nullptr, nullptr)->Format(), "<untitled>");
}

TEST_F(ExtIdResolutionTest, SettersResolveAndNormaliseAgain) {
  CountedRef<ExtId> id = ExtId::Make(nullptr, base_.Get(), "n", "a.sgm", nullptr);
  id->SetStorage(nullptr, "other/b.sgm");
  // The new storage replaces the old directory too: a null base means the engine home, and the
  // base given to Make is no longer used.
  EXPECT_EQ(id->GetPath().value_or(""), "/home/engine/other/b.sgm");
  EXPECT_STREQ(id->GetFileName(), "b.sgm");
  id->SetPublicId("  -//x//y ");
  EXPECT_STREQ(id->GetPublicId(), "-//X//Y");
  id->SetPublicId(nullptr);
  EXPECT_EQ(id->GetPublicId(), nullptr);
}

TEST(StorageNameTest, DirectoryIsInternedNormalised) {
  test::TestContext context("/tmp", "/home/engine/");
  struct Case {
    const char* path;
    const char* base;
    const char* directory;
    const char* file;
  };
  // A null base stands for the engine home, while an empty one means no base, so "rel/z.dtd" stays
  // relative and "z.dtd" has no directory. Going up removes a folder but keeps the separator that
  // followed the last "..": two steps up from /docs/a/b/ leave "/docs" and a backslash.
  const Case cases[] = {
      {"sub/../art/x.gif", "/docs/a/", "/docs/a/art/", "x.gif"},
      {"..\\..\\x.dtd", "/docs/a/b/", "/docs\\", "x.dtd"},
      {"/abs/./y.dtd", "/docs/", "/abs/", "y.dtd"},
      {"z.dtd", nullptr, "/home/engine/", "z.dtd"},
      {"rel/z.dtd", "", "rel/", "z.dtd"},
      {"z.dtd", "", nullptr, "z.dtd"},
  };
  for (const Case& c : cases) {
    CountedRef<StorageName> name = StorageName::FromText(c.path, c.base);
    if (c.directory) {
      ASSERT_NE(name->Directory(), nullptr) << c.path;
      EXPECT_STREQ(name->Directory()->Text(), c.directory);
    } else {
      EXPECT_EQ(name->Directory(), nullptr) << c.path;
    }
    EXPECT_EQ(name->FilePart(), c.file);
    // Directory and file part are joined without adding anything, so a directory has to end with
    // its own separator.
    EXPECT_EQ(name->GetPath(), std::string(c.directory ? c.directory : "") + c.file);
  }
  // One interned directory for names in the same folder.
  CountedRef<StorageName> one = StorageName::FromText("a/x", "/d/");
  CountedRef<StorageName> two = StorageName::FromText("b/../a/y", "/d/");
  // The addresses are compared, not the texts: after normalising, both directories are "/d/a/" and
  // share one atom.
  EXPECT_EQ(one->Directory(), two->Directory());
}

TEST(StorageNameTest, EqualsTable) {
  test::TestContext context("/tmp", "/home/engine/");
  auto name = [](const char* path, const char* base) { return StorageName::FromText(path, base); };
  // Case is ignored in the directory as well as in the file part, although the two directories are
  // different atoms.
  EXPECT_TRUE(name("A/B.sgm", "/X/")->Equals(*name("a/b.SGM", "/x/")));
  EXPECT_FALSE(name("a/b.sgm", "/x/")->Equals(*name("a/c.sgm", "/x/")));
  EXPECT_FALSE(name("a/b.sgm", "/x/")->Equals(*name("b/b.sgm", "/x/")));
  EXPECT_TRUE(name("b.sgm", "")->Equals(*name("B.sgm", "")));
  // A name without a directory is not equal to one that has a directory, even when the file parts
  // agree.
  EXPECT_FALSE(name("b.sgm", "")->Equals(*name("b.sgm", "/x/")));
}

}  // namespace
}  // namespace vm
