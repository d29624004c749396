// The engine family of exports (copies, temporary files, colours, palettes, the header font) and
// the host's catalog and ENTITYRC stacks, through the exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "api/Vellumat.h"
#include "context/ColorTable.h"
#include "context/HostContext.h"
#include "context/LibraryGlobals.h"
#include "core/TempFileTable.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/ExtId.h"
#include "support/FakeWorld.h"
#include "support/TestEngine.h"
#include "view/WindowMap.h"
#include "wnd/Window.h"

namespace vm {
namespace {

// Calls the engine's exports in process and checks what they answer, what they write and what they
// leave behind. The fixture starts an engine, installs a fake world on its host context and fills
// a buffer with one sentinel character, so that written bytes stand out from untouched ones.
// Effects are then read from that buffer, the host context, the library-wide state or the disk.
// The long catalog name needs its own start arguments, so that test starts an engine itself
// instead of using the fixture.
constexpr char kSentinel = '#';

class EngineFamily : public ::testing::Test {
 protected:
  // The context is fetched only after the start has succeeded. A failed assertion here ends SetUp
  // and gtest skips the test body, so the tests use host_ without a null check.
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    host_ = engine_.Context();
    world_.Install(*host_);
    std::memset(buffer_, kSentinel, sizeof buffer_);
  }
  // The buffer up to its first sentinel byte.
  std::string Written() const { return std::string(buffer_, strcspn(buffer_, "#")); }
  // Looks at the whole array, so even a lone NUL in the first byte counts as a write.
  bool Untouched() const {
    for (char c : buffer_)
      if (c != kSentinel) return false;
    return true;
  }

  // Declared before the engine and so destroyed after it: the engine never outlives the world
  // installed on its context.
  test::FakeWorld world_;
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  char buffer_[300];
};

TEST_F(EngineFamily, CopiesAreBoundedByTheCallersSize) {
  const std::string home = host_->GetTempHome();
  // Size 4 must really truncate, so the path has to be longer than the three characters that fit.
  ASSERT_GT(home.size(), 4u);
  // The size counts the NUL: 4 yields three characters and a NUL, 1 yields the NUL alone, and the
  // path's length plus one is an exact fit. Zero and negative sizes are refused with null.
  struct {
    VmWord size;
    bool answersBuffer;
    std::string written;  // with its NUL, then the sentinel
  } cases[] = {
      {1, true, ""},
      {4, true, home.substr(0, 3)},
      {static_cast<VmWord>(home.size() + 1), true, home},
      {0, false, ""},
      {-1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Filled again for each row, or the text of the row before would hide a stray write.
    std::memset(buffer_, kSentinel, sizeof buffer_);
    char* answer = VmGetTempHome(buffer_, c.size);
    if (!c.answersBuffer) {
      EXPECT_EQ(answer, nullptr);
      EXPECT_TRUE(Untouched()) << "nothing is written";
      continue;
    }
    EXPECT_EQ(answer, buffer_);
    EXPECT_EQ(std::string(buffer_), c.written);
    // With size 4 the NUL is at index 3, so index 4 must still hold the sentinel.
    EXPECT_EQ(buffer_[c.written.size() + 1], kSentinel) << "no byte past the NUL";
  }
}

TEST_F(EngineFamily, NoCatalogCopiesNothing) {
  engine_.AnswerNoCatalog(true);
  EXPECT_EQ(VmGetCatalogFile(buffer_, sizeof buffer_), nullptr);
  EXPECT_TRUE(Untouched());
}

// The name is copied from the resolver in full, whatever its length.
TEST(EngineFamilyCopies, ACatalogNameLongerThan256BytesIsCopiedWhole) {
  test::TestEngine engine;
  // Two folders of 120 letters, since file systems commonly limit a single name to 255 bytes. With
  // "/catalog" this gives 249 characters, and the scratch path has to supply the rest; the
  // assertion on the size checks that.
  std::string folder = engine.Scratch() / std::string(120, 'a') + "/" + std::string(120, 'b');
  std::filesystem::create_directories(folder);
  std::string catalog = folder + "/catalog";
  std::ofstream(catalog) << "";
  test::StartArgs args;
  args.catalogFile = catalog.c_str();
  ASSERT_NE(engine.Start(args), 0);
  ASSERT_GT(catalog.size(), 256u);
  char buffer[600];
  EXPECT_EQ(VmGetCatalogFile(buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), catalog);
  // Size 6 holds five characters and the NUL.
  EXPECT_EQ(VmGetCatalogFile(buffer, 6), buffer);
  EXPECT_EQ(std::string(buffer), catalog.substr(0, 5));
}

TEST_F(EngineFamily, FlushingTemporaryCopiesMatchesIdentifiersExactly) {
  std::string first = engine_.Scratch() / "first.tmp";
  std::string second = engine_.Scratch() / "second.tmp";
  std::ofstream(first) << "1";
  std::ofstream(second) << "2";
  LibraryTempFiles().Add("http://example/A.sgm", first.c_str());
  LibraryTempFiles().Add("http://example/b.sgm", second.c_str());
  VmFlushTempFiles("http://example/a.sgm");
  EXPECT_TRUE(std::filesystem::exists(first)) << "another letter case removes nothing";
  VmFlushTempFiles("http://example/A.sgm");
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(std::filesystem::exists(second));
  // The flush deleted this file, so it is made and registered again to give the null flush two
  // entries to remove.
  std::ofstream(first) << "1";
  LibraryTempFiles().Add("http://example/A.sgm", first.c_str());
  VmFlushTempFiles(nullptr);
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_EQ(LibraryTempFiles().Count(), 0);
}

TEST_F(EngineFamily, TheHeaderFontIsLibraryWideAndSurvivesAStop) {
  EXPECT_EQ(Library().headerFace, "Times New Roman") << "the single-byte build's face";
  EXPECT_EQ(Library().headerSize, 900);
  // Forty characters go in and the first thirty are kept.
  VmSetDefaultFont("0123456789012345678901234567890123456789", 0);
  EXPECT_EQ(Library().headerFace, "012345678901234567890123456789");
  EXPECT_EQ(Library().headerSize, 900) << "size 0 keeps the size";
  // A null face keeps the face, and the size is stored in hundredths: 12 becomes 1200.
  VmSetDefaultFont(nullptr, 12);
  EXPECT_EQ(Library().headerFace, "012345678901234567890123456789");
  EXPECT_EQ(Library().headerSize, 1200);
  engine_.Stop();
  ASSERT_NE(engine_.Start(), 0);
  EXPECT_EQ(Library().headerFace, "012345678901234567890123456789");
  EXPECT_EQ(Library().headerSize, 1200);
}

TEST_F(EngineFamily, DefiningAColourUsesTheLowByteOfEachPart) {
  // 0x1FF keeps only its low byte, 0xFF, which is 255. The answer is the address of the colour's
  // entry, as the cast below relies on.
  VmWord entry = VmDefineColor("Red", 0x1FF, 0, 0);
  ASSERT_NE(entry, 0);
  EXPECT_EQ(reinterpret_cast<ColorEntry*>(entry)->Color(), (Rgb{255, 0, 0}));
  EXPECT_EQ(VmDefineColor(nullptr, 1, 2, 3), 0);
}

TEST_F(EngineFamily, RealizingAPaletteNeedsAnAttachedWindow) {
  // The window exists but has no record in the host's window map yet, which is enough for the call
  // to answer -1 and repaint nothing.
  const VmWord kWindow = wnd::CreateWindow(0, 0);
  EXPECT_EQ(VmRealizePalette(kWindow, 0), -1);
  EXPECT_EQ(world_.LogText(), "");
  host_->Windows().FindOrCreate(kWindow, 0, 0);
  EXPECT_EQ(VmRealizePalette(kWindow, 1), 0);
  EXPECT_EQ(world_.LogText(), "repaint " + std::to_string(kWindow));
  wnd::DestroyWindow(kWindow);
}

TEST_F(EngineFamily, APushedCatalogResolvesUntilItIsPopped) {
  std::string catalog = engine_.Scratch() / "pushed.cat";
  std::ofstream(catalog) << "PUBLIC \"-//API//DTD Pushed//EN\" pushed.dtd\n";
  // Asks the host for its catalog on every call, so each lookup sees the stack as it is at that
  // moment.
  auto resolve = [&] {
    CountedRef<ExtId> id =
        ExtId::Make(host_->GetCatalog(), nullptr, nullptr, nullptr, "-//API//DTD Pushed//EN");
    return id->GetPath().value_or("<none>");
  };
  EXPECT_EQ(resolve(), "<none>");
  VmPushCatalog(catalog.c_str(), 0x5555);
  // The catalog names a bare file, which is resolved against the catalog's own folder.
  EXPECT_EQ(resolve(), engine_.Scratch() / "pushed.dtd");
  VmPopCatalog();
  EXPECT_EQ(resolve(), "<none>");
  VmPopCatalog();  // an empty stack: nothing happens
  EXPECT_EQ(resolve(), "<none>");
}

TEST_F(EngineFamily, PushingAnEntityRcAlreadyIncludedLinksNothing) {
  std::string included = engine_.Scratch() / "included.rc";
  std::ofstream(included) << "";
  VmPushEntityRc(included.c_str(), 0);
  EntityRc* own = host_->GetEntityRc();
  ASSERT_NE(own, nullptr);
  // Counted after the first push, so the number already includes the link which that push made.
  const size_t links = own->Includes().size();
  VmPushEntityRc(included.c_str(), 0);
  EXPECT_EQ(own->Includes().size(), links) << "already reached: no second link";
  // Pops run in reverse order: this one undoes the second push, which linked nothing, and the next
  // one takes away the first push's link.
  VmPopEntityRc();
  EXPECT_EQ(own->Includes().size(), links) << "the pop removes nothing it did not link";
  VmPopEntityRc();
  EXPECT_EQ(own->Includes().size(), links - 1);
}

}  // namespace
}  // namespace vm
