// Entity resolution: resolver chains, the base behaviour through the engine context and its
// host, and the catalogs the host pushes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "context/HostContext.h"
#include "sgml/FreshResourceLists.h"
#include "sgml/RecordingResolver.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/ResolverChain.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Checks how public identifiers, entity names and document type names turn into file paths. The
// first test asks a chain of two recording resolvers directly; the others start an engine on a
// catalog file and go through its catalog. The engine's own catalog answers first, then pushed
// catalogs from the earliest on, then the host for public identifiers, and a system identifier or
// plain name is used last. Start must run before host_ is used, since it sets the pointer.
TEST(ResolverChainTest, FirstWithoutFallbackThenSecondWithTheCallersFlag) {
  test::RecordingResolver first("/one/");
  test::RecordingResolver second("/two/");
  second.answers["public -//B//EN"] = "b.dtd";
  first.answers["doctype BOOK"] = "book.dtd";
  CountedRef<ResolverChain> chain = MakeCounted<ResolverChain>(&first, &second);
  EXPECT_EQ(chain->ResolvePublic("-//B//EN", 1)->GetPath(), "/two/b.dtd");
  EXPECT_EQ(chain->ResolveDoctype("BOOK", 1)->GetPath(), "/one/book.dtd");
  EXPECT_FALSE(chain->ResolveEntity("e", 1, 0));
  EXPECT_EQ(first.asked, (std::vector<std::string>{"public -//B//EN", "doctype BOOK",
                                                   "parameter e"}));
  EXPECT_EQ(second.asked, (std::vector<std::string>{"public -//B//EN +fallback",
                                                    "parameter e"}));
  EXPECT_EQ(first.UseCount(), 2u);  // the test's and the chain's
  chain.Reset();
  EXPECT_EQ(first.UseCount(), 1u);
  EXPECT_EQ(second.UseCount(), 1u);
}

class ResolutionTest : public ::testing::Test {
 protected:
  // Declared before engine_, so it is built first and still exists while the engine is destroyed.
  test::FreshResourceLists lists_;
  test::TestEngine engine_;
  HostContext* host_ = nullptr;

  // Starts the engine with this text as its CATALOG file.
  void Start(const std::string& catalog) {
    // The catalog has to be on disk before the engine starts.
    File("prog/catalog/catalog", catalog);
    ASSERT_NE(engine_.Start(), 0);
    host_ = engine_.Context();
  }
  std::string File(const std::string& name, const std::string& text) {
    std::filesystem::path path = engine_.Scratch() / name;
    // The name may contain folders, as in prog/catalog/catalog, which must exist before the file
    // is written.
    std::filesystem::create_directories(path.parent_path());
    engine_.Scratch().WriteFile(name, text);
    return engine_.Scratch() / name;
  }
  std::string Public(const char* publicId, const char* systemId = nullptr) {
    // Only the identifiers are passed, with no entity name, so the path can come from nothing
    // else.
    CountedRef<ExtId> id =
        ExtId::Make(host_->GetCatalog(), nullptr, nullptr, systemId, publicId, kExtDocType);
    return id->GetPath().value_or("<none>");
  }
};

TEST_F(ResolutionTest, WithoutFallbackNothingBeyondTheCatalog) {
  Start("PUBLIC \"-//OWN//EN\" own.dtd");
  // This host would answer any identifier, so an empty result below shows that it was not
  // consulted.
  engine_.AnswerPublicIds([](const char*) { return std::string("host.dtd"); });
  EXPECT_EQ(host_->GetCatalog()->ResolvePublic("-//OWN//EN", 0)->GetPath(),
            engine_.Prog() + "catalog/own.dtd");
  EXPECT_FALSE(host_->GetCatalog()->ResolvePublic("-//OTHER//EN", 0));
  EXPECT_TRUE(engine_.PublicIdsAsked().empty());
}

TEST_F(ResolutionTest, HostAnswersRelativeToTheEngineHome) {
  Start("");
  // Compares with upper-case text: the first question is put in lower case and reaches the host
  // upper-cased. A relative answer is joined to the engine home, an absolute one is taken as it
  // is.
  engine_.AnswerPublicIds([](const char* id) -> std::optional<std::string> {
    if (std::string(id) == "-//HOST//EN") return "dtds/host.dtd";
    if (std::string(id) == "-//ABS//EN") return "/abs/x.dtd";
    return std::nullopt;
  });
  EXPECT_EQ(Public("-//host//en"), engine_.Prog() + "dtds/host.dtd");
  EXPECT_EQ(Public("-//ABS//EN"), "/abs/x.dtd");
  // With an empty catalog and a silent host, the system identifier is the path.
  EXPECT_EQ(Public("-//NOBODY//EN", "local/doc.dtd"), engine_.Prog() + "local/doc.dtd");
  EXPECT_EQ(engine_.PublicIdsAsked(),
            (std::vector<std::string>{"-//HOST//EN", "-//ABS//EN", "-//NOBODY//EN"}));
}

TEST_F(ResolutionTest, HostPushingACatalogWhileAnswering) {
  Start("");
  std::string pushed = File("pushed", "PUBLIC \"-//LATE//EN\" late.dtd");
  int calls = 0;
  engine_.AnswerPublicIds([&](const char*) -> std::optional<std::string> {
    // Pushes on the first call only and then gives no answer itself. The path can therefore come
    // only from a second look at the catalogs after the host has returned.
    if (calls++ == 0) engine_.Context()->PushCatalog(pushed.c_str());
    return std::nullopt;
  });
  EXPECT_EQ(Public("-//LATE//EN"), engine_.Scratch() / "late.dtd");
  EXPECT_EQ(calls, 1);
  // Now the chain answers before the host is asked.
  EXPECT_EQ(Public("-//LATE//EN"), engine_.Scratch() / "late.dtd");
  // The count stays at 1 because the pushed catalog now answers before the host's turn.
  EXPECT_EQ(calls, 1);
}

TEST_F(ResolutionTest, PushedCatalogsAnswerAfterTheEnginesOwnEarliestFirst) {
  Start("PUBLIC \"-//BOTH//EN\" own.dtd");
  std::string first = File("first",
                           "PUBLIC \"-//BOTH//EN\" first-both.dtd\n"
                           "PUBLIC \"-//PUSHED//EN\" first.dtd\n"
                           "DOCTYPE chapter chapter.dtd\n"
                           "ENTITY logo logo.gif\n");
  std::string second = File("second",
                            "PUBLIC \"-//PUSHED//EN\" second.dtd\n"
                            "PUBLIC \"-//SECOND//EN\" only-second.dtd\n");
  // The order of the two pushes matters: both files define the PUSHED identifier, and the earlier
  // push must win.
  host_->PushCatalog(first.c_str());
  host_->PushCatalog(second.c_str());
  EXPECT_EQ(Public("-//BOTH//EN"), engine_.Prog() + "catalog/own.dtd");
  EXPECT_EQ(Public("-//PUSHED//EN"), engine_.Scratch() / "first.dtd");
  EXPECT_EQ(Public("-//SECOND//EN"), engine_.Scratch() / "only-second.dtd");
  // Document types and entity names come from the chain, never from the host.
  CountedRef<ExtId> chapter =
      ExtId::Make(host_->GetCatalog(), nullptr, "chapter", nullptr, nullptr, kExtDocType);
  EXPECT_EQ(chapter->GetPath().value_or(""), engine_.Scratch() / "chapter.dtd");
  CountedRef<ExtId> logo =
      ExtId::Make(host_->GetCatalog(), nullptr, "logo", nullptr, nullptr, kExtGeneralEntity);
  EXPECT_EQ(logo->GetPath().value_or(""), engine_.Scratch() / "logo.gif");
  CountedRef<ExtId> unknown =
      ExtId::Make(host_->GetCatalog(), nullptr, "section", nullptr, nullptr, kExtDocType);
  // No catalog knows section, so the name itself becomes a path below the engine home.
  EXPECT_EQ(unknown->GetPath().value_or(""), engine_.Prog() + "section");
  EXPECT_EQ(engine_.PublicIdsAsked(), std::vector<std::string>{});
  // A pop restores the chain before the push.
  ResolverChain* afterFirst = static_cast<ResolverChain*>(host_->GetResolverChain()->First());
  EXPECT_TRUE(host_->PopCatalog());
  // Each push wraps the existing chain as the first part of a new one, so a pop gives back the
  // very same object and a pointer comparison is enough.
  EXPECT_EQ(host_->GetResolverChain(), afterFirst);
  EXPECT_EQ(Public("-//SECOND//EN"), "<none>");
  EXPECT_EQ(Public("-//PUSHED//EN"), engine_.Scratch() / "first.dtd");
  EXPECT_TRUE(host_->PopCatalog());
  // After the second pop no chain is left at all, which is why the third pop reports failure.
  EXPECT_EQ(host_->GetResolverChain(), nullptr);
  EXPECT_EQ(Public("-//PUSHED//EN"), "<none>");
  EXPECT_FALSE(host_->PopCatalog());
}

TEST_F(ResolutionTest, StoppingReleasesThePushedCatalogs) {
  Start("");
  std::string pushed = File("pushed", "");
  host_->PushCatalog(pushed.c_str());
  // Pushing the same file again makes a second chain but no second catalog, as the use count below
  // shows.
  host_->PushCatalog(pushed.c_str());
  // The counted reference returned by Load ends with this statement. The raw pointer stays valid
  // because the list keeps its own use.
  Catalog* catalog = Catalogs().Load(pushed.c_str()).Get();
  EXPECT_EQ(catalog->UseCount(), 3u);  // the list's and two chains'
  engine_.Stop();
  // Stopping gives back the uses of both chains; the list's use remains, so the catalog can still
  // be read here.
  EXPECT_EQ(catalog->UseCount(), 1u);
}

}  // namespace
}  // namespace vm
