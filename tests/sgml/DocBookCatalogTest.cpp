// Debian's installed DocBook catalogs (package docbook) resolve through the engine's catalogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "sgml/FreshResourceLists.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/CatalogList.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/InStream.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Checks that the public identifiers of DocBook DTDs resolve, through the catalogs installed under
// this directory, to the files that belong to them. Public turns one identifier into a path, and
// ExpectVersion41 puts the same questions to two catalogs, the installed one for 4.1 and a
// fixture, and also opens what they name. The remaining tests cover the top catalog and one
// catalog for each listed version.
const std::string kDtdDir = "/usr/share/sgml/docbook/dtd/";

class DocBookCatalogTest : public ::testing::Test {
 protected:
  test::TestContext context_;
  test::FreshResourceLists lists_;

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing package shows as
    // this one message instead of many failed lookups.
    ASSERT_EQ(access((kDtdDir + "4.1/catalog").c_str(), R_OK), 0)
        << "the Debian package docbook is not installed (./setup.sh installs it)";
  }
  static std::string Public(Catalog& catalog, const char* publicId) {
    // Catalogs are asked in the normalised form, as identifiers ask them.
    CountedRef<StorageName> found = catalog.ResolvePublic(ExtIdNormalized(publicId).c_str(), 1);
    // The text for a failed lookup equals no expected path, so the mismatch prints readably and no
    // null is dereferenced.
    return found ? found->GetPath() : "<none>";
  }
  void ExpectVersion41(Catalog& catalog) {
    EXPECT_EQ(Public(catalog, "-//OASIS//DTD DocBook V4.1//EN"), kDtdDir + "4.1/docbook.dtd");
    EXPECT_EQ(Public(catalog, "-//USA-DOD//DTD Table Model 951010//EN"),
              kDtdDir + "4.1/cals-tbl.dtd");
    // The general entities file is a symbolic link into /etc/sgml.
    CountedRef<ExtId> dtd =
        ExtId::Make(&catalog, nullptr, "book", nullptr, "-//OASIS//DTD DocBook V4.1//EN");
    std::unique_ptr<InStream> in = dtd->OpenRead();
    ASSERT_NE(in, nullptr);
    char head[4] = {};
    EXPECT_EQ(in->Read(head, 4), 4u);
    // The length is given because head holds four bytes and no terminator.
    EXPECT_EQ(std::string(head, 4), "<!--");
    CountedRef<ExtId> linked = ExtId::Make(
        &catalog, nullptr, nullptr, nullptr,
        "-//OASIS//ENTITIES DocBook Additional General Entities V4.1//EN");
    EXPECT_NE(linked->OpenRead(), nullptr);
    // The context exists before the catalog does, so this also covers messages from reading the
    // catalog.
    EXPECT_TRUE(context_.Messages().empty());
  }
};

TEST_F(DocBookCatalogTest, Version41Catalog) {
  Catalog catalog((kDtdDir + "4.1/catalog").c_str());
  ExpectVersion41(catalog);
}

TEST_F(DocBookCatalogTest, FixtureIncludingVersion41WithAQuotedLiteral) {
  Catalog catalog(VM_FIXTURES_DIR "/sgml/catalog/docbook41");
  ExpectVersion41(catalog);
}

TEST_F(DocBookCatalogTest, TopCatalogNamesTheLatestVersion) {
  Catalog catalog((kDtdDir + "catalog").c_str());
  // An identifier without a version leads to 4.5, while one with only the major version 3 leads to
  // 3.1.
  EXPECT_EQ(Public(catalog, "-//OASIS//DTD DocBook//EN"), kDtdDir + "4.5/docbook.dtd");
  EXPECT_EQ(Public(catalog, "-//OASIS//DTD DocBook V3//EN"), kDtdDir + "3.1/docbook.dtd");
}

TEST_F(DocBookCatalogTest, EveryVersionCatalogReadsWithoutError) {
  const std::pair<const char*, const char*> versions[] = {
      {"2.4.1", "-//Davenport//DTD DocBook V2.4.1//EN"},
      {"3.0", "-//Davenport//DTD DocBook V3.0//EN"},
      {"3.1", "-//OASIS//DTD DocBook V3.1//EN"},
      {"4.0", "-//OASIS//DTD DocBook V4.0//EN"},
      {"4.1", "-//OASIS//DTD DocBook V4.1//EN"},
      {"4.2", "-//OASIS//DTD DocBook V4.2//EN"},
      {"4.3", "-//OASIS//DTD DocBook V4.3//EN"},
      {"4.4", "-//OASIS//DTD DocBook V4.4//EN"},
      {"4.5", "-//OASIS//DTD DocBook V4.5//EN"},
  };
  for (const auto& [version, publicId] : versions) {
    // A context for each round keeps messages about one catalog from counting against the next.
    test::TestContext context;
    std::string path = kDtdDir + version + "/catalog";
    Catalog catalog(path.c_str());
    EXPECT_TRUE(context.Messages().empty()) << path;
    EXPECT_EQ(Public(catalog, publicId), kDtdDir + version + "/docbook.dtd") << path;
  }
}

}  // namespace
}  // namespace vm
