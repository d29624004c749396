// An engine started on a home with CATALOG, ENTITYRC and SETUP files, and the host's pushes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/HostContext.h"
#include "sgml/FreshResourceLists.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/OutSink.h"
#include "sgml/resources/SetupFile.h"
#include "sgml/resources/StreamPut.h"
#include "support/ScratchDir.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Each test starts an engine on the fixture home folder and questions its host context. Public
// identifiers are resolved along two paths, through the catalog to a storage path and through the
// entity rc to style specs. The push tests ask the same questions before a push, during it and
// after the pop, so a changed answer can only come from the pushed file. The last test opens real
// files for input and output through the same context.
const std::string kHome = VM_FIXTURES_DIR "/sgml/home/";

class StartupTest : public ::testing::Test {
 protected:
  test::FreshResourceLists lists_;
  test::TestEngine engine_;
  HostContext* host_ = nullptr;

  // The ini must name the home before the engine starts, and the context is fetched only after a
  // successful start. A failed assertion here keeps the test body from running with a null host_.
  void SetUp() override {
    engine_.WriteIni("[ZEAPP]\nMAINHOME=" + kHome + "\n");
    ASSERT_NE(engine_.Start(), 0);
    host_ = engine_.Context();
  }
  std::string Public(const char* publicId) {
    CountedRef<ExtId> id = ExtId::Make(host_->GetCatalog(), nullptr, nullptr, nullptr, publicId);
    return id->GetPath().value_or("<none>");
  }
  // Gives each association as name=path in the order found; a spec without a path ends at the
  // equals sign.
  std::vector<std::string> Specs(const char* publicId) {
    CountedRef<ExtId> docType = ExtId::Make(nullptr, nullptr, nullptr, nullptr, publicId);
    StyleSpecList specs;
    host_->GetEntityRc()->GetStyleSpecs(*docType, specs, false);
    std::vector<std::string> names;
    for (const CountedRef<StyleSpec>& spec : specs) {
      names.push_back(std::string(spec->GetName()) + "=" + spec->GetPath().value_or(""));
    }
    return names;
  }
};

TEST_F(StartupTest, ResourceFilesOfTheHome) {
  EXPECT_EQ(Public("-//HOME//DTD Manual//EN"), kHome + "dtd/manual.dtd");
  EXPECT_EQ(Specs("-//HOME//DTD MANUAL//EN"),
            std::vector<std::string>{"Screen=" + kHome + "styles/manual.ssh"});
  EXPECT_EQ(Specs("-//SHARED//EN"),
            std::vector<std::string>{"Shared=" + kHome + "entityrc/shared.nav"});
  ASSERT_NE(host_->GetSetupFile()->FindByName("VIDEO"), nullptr);
  EXPECT_STREQ(host_->GetSetupFile()->FindByName("VIDEO")->LaunchCommand(), "player %s");
  // Compares pointers: the entity rc wraps the very catalog object the host hands out.
  EXPECT_EQ(host_->GetEntityRc()->Inner(), host_->GetCatalog());
  EXPECT_TRUE(engine_.Messages().empty());
}

TEST_F(StartupTest, PushedCatalogAnswersAfterTheEnginesOwn) {
  // Unknown before the push, which shows that the later answer comes from the pushed catalog.
  EXPECT_EQ(Public("-//PUSHED//DTD X//EN"), "<none>");
  host_->PushCatalog("pushed/catalog");
  EXPECT_EQ(Public("-//PUSHED//DTD X//EN"), kHome + "pushed/x.dtd");
  EXPECT_EQ(Public("-//HOME//DTD Manual//EN"), kHome + "dtd/manual.dtd");
  EXPECT_TRUE(host_->PopCatalog());
  EXPECT_EQ(Public("-//PUSHED//DTD X//EN"), "<none>");
}

TEST_F(StartupTest, PushedEntityRcIsLinkedUntilPopped) {
  EntityRc* own = host_->GetEntityRc();
  const size_t includes = own->Includes().size();
  host_->PushEntityRc("pushed/entityrc");
  ASSERT_EQ(own->Includes().size(), includes + 1);
  // The include keeps the path as it was pushed, while the spec found through it has a full path
  // under the home.
  EXPECT_EQ(own->Includes().back().path.value_or(""), "pushed/entityrc");
  EXPECT_EQ(Specs("-//PUSHED//EN"),
            std::vector<std::string>{"Pushed=" + kHome + "pushed/pushed.ssh"});
  EXPECT_TRUE(host_->PopEntityRc());
  EXPECT_EQ(own->Includes().size(), includes);
  EXPECT_EQ(Specs("-//PUSHED//EN"), std::vector<std::string>{});
  // The one push is already undone, so a second pop reports that nothing was left.
  EXPECT_FALSE(host_->PopEntityRc());
}

TEST_F(StartupTest, PushingAFileTheEntityRcReachesLinksNothing) {
  EntityRc* own = host_->GetEntityRc();
  const size_t includes = own->Includes().size();
  host_->PushEntityRc("entityrc/shared");
  EXPECT_EQ(own->Includes().size(), includes);
  // The push counts even though it linked nothing: it still needs its pop, and that pop must leave
  // the engine's own include in place.
  EXPECT_TRUE(host_->PopEntityRc());
  EXPECT_EQ(own->Includes().size(), includes);
  EXPECT_EQ(Specs("-//SHARED//EN").size(), 1u);
}

TEST_F(StartupTest, EntitiesOpenAsFiles) {
  std::unique_ptr<InStream> in = host_->OpenInput(nullptr, (kHome + "setup").c_str());
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->ReadStr(), "ENTITY video LAUNCH \"player %s\"\n");
  EXPECT_EQ(host_->OpenInput(nullptr, (kHome + "missing").c_str()), nullptr);
  // The home path names a folder, which gives no stream, just as a missing file or a null path
  // does.
  EXPECT_EQ(host_->OpenInput(nullptr, kHome.c_str()), nullptr);
  EXPECT_EQ(host_->OpenInput(nullptr, nullptr), nullptr);
  // An identifier opens at its storage, and the stream holds a use of it.
  CountedRef<ExtId> id = ExtId::Make(host_->GetCatalog(), nullptr, nullptr, nullptr,
                                     "-//HOME//DTD Manual//EN");
  EXPECT_EQ(id->OpenRead(), nullptr);  // dtd/manual.dtd is not there
  CountedRef<ExtId> setup = ExtId::Make(nullptr, nullptr, "setup", nullptr, nullptr);
  std::unique_ptr<InStream> bySetup = setup->OpenRead();
  ASSERT_NE(bySetup, nullptr);
  EXPECT_EQ(bySetup->Entity(), setup.Get());
  EXPECT_EQ(setup->UseCount(), 2u);
  // Output is a text-mode file sink.
  std::string out = engine_.Scratch() / "out.txt";
  {
    // The inner scope destroys the sink before the file is read back; no explicit Close is needed.
    std::unique_ptr<OutSink> sink = host_->OpenOutput(nullptr, out.c_str());
    ASSERT_TRUE(sink->IsOpen());
    StreamPutStr(*sink, "a\nb");
  }
  EXPECT_EQ(test::ReadWholeFile(out), "a\r\nb");
  // A failed output open still returns a sink, one that is not open, whereas a failed input open
  // returns null.
  EXPECT_FALSE(host_->OpenOutput(nullptr, (engine_.Scratch() / "no/folder/x").c_str())->IsOpen());
}

}  // namespace
}  // namespace vm
