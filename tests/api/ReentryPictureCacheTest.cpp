// A host-drawn picture the picture cache deletes tells its notation handler (VM_NH_DESTROY), and
// the host may ask for the same picture from there. Each path on which the cache deletes (its
// own eviction, a document's drop through an unload or through the document cache) takes the
// picture out of the cache first: a show from the handler makes a new picture and leaves the
// going one to go, a reload finds nothing of it to reload. Under the sanitizers a cell passes
// when nothing freed is touched; the release build (ctest -L reentry) checks the answers where
// freed memory is reused at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "PlotHandler.h"
#include "ReentryCells.h"
#include "support/BmpFile.h"
#include "support/HookedWindows.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::test {
namespace {

// The host's notation handler: each picture it makes is a new object number, and it notes each
// object that goes.
struct CountingPlot {
  static inline VmWord made = 100;
  static inline std::vector<VmWord> destroyed;
  static inline std::function<void(VmWord)> onDestroy;
  static VmWord Create(VmWord, VmWord, VmWord size, VmWord) {
    *reinterpret_cast<VmHostSize*>(size) = VmHostSize{40, 8, 30, 0};
    return ++made;
  }
  static VmWord Destroy(VmWord object) {
    destroyed.push_back(object);
    if (onDestroy) onDestroy(object);
    return 0;
  }
  static VmWord Place(VmWord, VmWord, VmWord) { return 500; }
  static VmWord Nothing(VmWord) { return 0; }
  static VmWord Paint(VmWord, VmWord, VmWord) { return 0; }
  static void Register() {
    RegisterPlotHandler({{VM_NH_CREATE_FOR_ENTITY, &Create},
                         {VM_NH_DESTROY, &Destroy},
                         {VM_NH_PLACE, &Place},
                         {VM_NH_PLACE_IN_TEXT, &Place},
                         {VM_NH_UNPLACE, &Nothing},
                         {VM_NH_PAINT, &Paint}});
  }
};

constexpr int kBitmaps = 7;  // one more than the cache keeps unused

enum class Path { kEviction, kUnload, kDocCacheDrop };
// Show the going picture, reload it, or load the file of the document it goes with.
enum class Reaction { kShowGoing, kReloadGoing, kLoadGoingFile };
constexpr Reaction kReactions[] = {Reaction::kShowGoing, Reaction::kReloadGoing, Reaction::kLoadGoingFile};

const char* PathName(size_t path) {
  switch (static_cast<Path>(path)) {
    case Path::kEviction: return "Eviction";
    case Path::kUnload: return "Unload";
    case Path::kDocCacheDrop: return "DocCacheDrop";
  }
  return "?";
}

const char* ReactionName(Reaction reaction) {
  switch (reaction) {
    case Reaction::kShowGoing: return "ShowGoing";
    case Reaction::kReloadGoing: return "ReloadGoing";
    case Reaction::kLoadGoingFile: return "LoadGoingFile";
  }
  return "?";
}

using CellName = ReentryCell<Reaction>;

class ReentryPictureCache : public ManualFixture, public ::testing::WithParamInterface<CellName> {
 protected:
  void SetUp() override {
    ManualFixture::SetUp();
    CountingPlot::made = 100;
    CountingPlot::destroyed.clear();
    CountingPlot::Register();
    std::ofstream(Home() + "pic.plot") << "plot";
    std::string prolog = "<!DOCTYPE figs [<!NOTATION PLOT SYSTEM><!NOTATION BMP SYSTEM>"
                         "<!ENTITY plot SYSTEM \"" + Home() + "pic.plot\" NDATA PLOT>";
    for (int bitmap = 1; bitmap <= kBitmaps; ++bitmap) {
      const std::string name = "b" + std::to_string(bitmap);
      WriteBmp(Home() + name + ".bmp", 20 + bitmap, 10);
      prolog += "<!ENTITY " + name + " SYSTEM \"" + Home() + name + ".bmp\" NDATA BMP>";
    }
    prolog += "<!ELEMENT figs - - (#PCDATA)>]>";
    // The picture in the text, so that a view of the document asks for it through the document.
    std::ofstream(Home() + "pics.sgm") << prolog << "<figs>Before &plot; after.</figs>\n";
    std::ofstream(Home() + "holder.sgm") << prolog << "<figs>Holds the entities.</figs>\n";
    holder_ = VmLoadDoc((Home() + "holder.sgm").c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(holder_, 0);
    picWindow_ = windows_.Make(200, 200);
    docWindow_ = windows_.Make(300, 200);
  }
  void TearDown() override {
    CountingPlot::onDestroy = nullptr;
    windows_.DestroyAll();
    engine_.Stop();
  }

  static void Paint(wnd::WindowHandle window) {
    wnd::InvalidateRect(window, nullptr, true);
    wnd::UpdateWindow(window);
    wnd::PumpMessages();
  }

  // A document whose view shows the picture in its text, then shows nothing: the cache keeps
  // the picture unused, asked for through the document.
  VmWord ShownThenLetGo() {
    const VmWord doc = VmLoadDoc((Home() + "pics.sgm").c_str(), nullptr, 0, nullptr, 0);
    EXPECT_NE(doc, 0);
    EXPECT_EQ(VmOpenDocView(docWindow_, doc, 0, 0, 0, 0, 0, 0), 1);
    Paint(docWindow_);
    return doc;
  }

  // The picture made before the trigger, whose going the cell watches.
  VmWord going_ = 0;
  VmWord holder_ = 0;
  HookedWindows windows_;
  wnd::WindowHandle picWindow_ = 0;
  wnd::WindowHandle docWindow_ = 0;
};

TEST_P(ReentryPictureCache, TheGoingPictureIsFoundNoMore) {
  const Path path = static_cast<Path>(GetParam().trigger);
  const Reaction reaction = GetParam().reaction;
  // Where the reaction finds the picture's entity: the going document itself when it is still
  // the host's, else another document naming the same file.
  VmWord entityDoc = holder_;
  std::function<void()> trigger;
  switch (path) {
    case Path::kEviction: {
      ASSERT_EQ(VmShowGraphic(picWindow_, VmFindDocEnt(holder_, "plot"), 0, 0, 0, 0), 1);
      ASSERT_EQ(VmCloseView(picWindow_), 1);
      trigger = [this] {
        const wnd::WindowHandle other = windows_.Make(100, 100);
        for (int bitmap = 1; bitmap <= kBitmaps; ++bitmap) {
          const std::string name = "b" + std::to_string(bitmap);
          EXPECT_EQ(VmShowGraphic(other, VmFindDocEnt(holder_, name.c_str()), 0, 0, 0, 0), 1) << name;
          VmCloseView(other);
        }
      };
      break;
    }
    case Path::kUnload: {
      const VmWord doc = ShownThenLetGo();
      ASSERT_EQ(VmCloseView(docWindow_), 1);
      entityDoc = doc;
      trigger = [doc] { EXPECT_EQ(VmUnloadDoc(doc), 1); };
      break;
    }
    case Path::kDocCacheDrop: {
      // The view turns from the document to another, which keeps it in the cache alone; the
      // host lets go of its handle; the next turn drops it from the cache, its last holder.
      VmSetDocCacheSize(1);
      const VmWord doc = ShownThenLetGo();
      const VmWord plain = VmLoadDoc((Home() + "plain.sgm").c_str(), nullptr, 0, nullptr, 0);
      ASSERT_EQ(VmOpenDocView(docWindow_, plain, 0, 0, 0, 0, 0, 0), 1);
      Paint(docWindow_);
      VmUnlockHandle(doc);
      trigger = [this] {
        EXPECT_EQ(VmOpenDocView(docWindow_, LoadManual(), 0, 0, 0, 0, 0, 0), 1);
      };
      break;
    }
  }
  ASSERT_EQ(CountingPlot::made, 101) << "the picture was not made before the trigger";
  going_ = CountingPlot::made;
  ASSERT_TRUE(CountingPlot::destroyed.empty());
  VmWord answer = -1;
  CountingPlot::onDestroy = [&](VmWord object) {
    if (object != going_ || answer != -1) return;
    const VmWord entity = VmFindDocEnt(entityDoc, "plot");
    switch (reaction) {
      case Reaction::kShowGoing: answer = VmShowGraphic(picWindow_, entity, 0, 0, 0, 0); break;
      case Reaction::kReloadGoing: answer = VmReloadEntityDocs(entity); break;
      case Reaction::kLoadGoingFile:
        answer = VmLoadDoc((Home() + "pics.sgm").c_str(), nullptr, 0, nullptr, 0);
        break;
    }
  };
  trigger();
  CountingPlot::onDestroy = nullptr;
  ASSERT_NE(answer, -1) << "the path never deleted the picture";
  EXPECT_EQ(std::count(CountingPlot::destroyed.begin(), CountingPlot::destroyed.end(), going_), 1);
  if (reaction == Reaction::kShowGoing) {
    // A new picture, shown and painted; the going one stays gone.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(CountingPlot::made, going_ + 1) << "the show took the going picture";
    EXPECT_EQ(VmGetViewKind(picWindow_), 3);
    Paint(picWindow_);
    EXPECT_EQ(std::count(CountingPlot::destroyed.begin(), CountingPlot::destroyed.end(), going_ + 1), 0);
    EXPECT_EQ(VmCloseView(picWindow_), 1);
  } else if (reaction == Reaction::kReloadGoing) {
    // Nothing of the entity is cached any more: the going picture is not reloaded.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(CountingPlot::made, going_);
  } else {
    // The file parsed anew, never the document going: its handle stays good after the trigger.
    ASSERT_NE(answer, 0);
    EXPECT_GT(VmGetDocLength(answer), 0);
    EXPECT_EQ(VmUnloadDoc(answer), 1);
  }
  // The engine works on: a document loads and a view paints.
  const VmWord doc = LoadManual();
  ASSERT_NE(doc, 0);
  const wnd::WindowHandle window = windows_.Make(300, 200);
  ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0), 1);
  Paint(window);
  EXPECT_GT(VmGetLastVisibleTag(window), 0);
}

// A load from inside an unload of the same file is the unload's own row (the load skips a
// closing document); here the other paths load it.
std::vector<CellName> Cells() {
  std::vector<CellName> cells;
  for (const CellName& cell : AllReentryCells(3, kReactions))
    if (!(static_cast<Path>(cell.trigger) == Path::kUnload && cell.reaction == Reaction::kLoadGoingFile))
      cells.push_back(cell);
  return cells;
}

INSTANTIATE_TEST_SUITE_P(Paths, ReentryPictureCache, ::testing::ValuesIn(Cells()),
                         [](const ::testing::TestParamInfo<CellName>& info) {
                           return ReentryCellName(info.param, PathName, ReactionName);
                         });

}  // namespace
}  // namespace vm::test
