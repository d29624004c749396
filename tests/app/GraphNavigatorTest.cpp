// The graphical navigator's pages and links, headless on the engine double: pages built from
// .tree navigators are compared with the golden texts of tests/fixtures/app/gnav (one cell a
// line there), links move the cursor and open section files or pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "EngineHelpers.h"
#include "afx/StepScript.h"
#include "GraphNavigator.h"
#include "LinksFixture.h"
#include "DataTip.h"
#include "EngineDoubleEntries.h"
#include "support/ScratchDir.h"
#include "sys/Timer.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace trevik::test {
namespace {

const std::string kGnav = VM_GNAV_FIXTURES;

// A cell a line, as the goldens are written.
std::string Readable(std::string page) {
  for (const char* end : {"<gntable>", "</gncell>"})
    for (size_t at = page.find(end); at != std::string::npos; at = page.find(end, at + 1))
      page.insert(at + std::strlen(end), "\n");
  return page;
}

class GraphNavigatorTest : public LinksFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"thirteen.tree", "twelve.tree", "vehicle.tree", "pagelinks.tree", "gaps.tree"})
      std::filesystem::copy_file(kGnav + "/" + name, File(name));
    StartWithVehicle();
    navigator_ = &*Doc().GraphNavigator();
    navigator_->SetModel("OW_2001");
  }
  // Puts the navigator's cursor on an element of a navigator file.
  void PlaceCursor(const std::string& file, const std::string& ladder) {
    CEngineHandle doc(LoadDocFile(File(file), 0, false));
    CEngineHandle element;
    element.SetRoot(doc.Get());
    ASSERT_TRUE(element.MoveTo(ladder)) << ladder;
    CNavCursor cursor;
    cursor.SetTo(element);
    navigator_->SetCursorFrom(cursor);
  }
  // A link element of pagelinks.tree; the caller owns it.
  CEngineHandle TreeLink(const std::string& ladder) {
    CEngineHandle doc(LoadDocFile(File("pagelinks.tree"), 0, false));
    CEngineHandle element;
    element.SetRoot(doc.Get());
    EXPECT_TRUE(element.MoveTo(ladder)) << ladder;
    return element;
  }
  void ExpectGolden(const std::string& page, const std::string& golden) {
    EXPECT_EQ(Readable(page), vm::test::ReadWholeFile(kGnav + "/" + golden)) << golden;
  }

  CGraphNavigator* navigator_ = nullptr;
};

TEST_F(GraphNavigatorTest, GridPagesMatchTheirGoldens) {
  struct Case {
    std::string file, ladder;
    int start;
    std::string golden;
  };
  const std::vector<Case> cases = {
      {"thirteen.tree", "ROOT", 0, "thirteen-1.page"},    // 12 cells and a next-page cell
      {"thirteen.tree", "ROOT", 12, "thirteen-2.page"},   // shifted, previous-page cell, 1 child
      {"twelve.tree", "ROOT", 0, "twelve.page"},          // no next-page cell
      {"vehicle.tree", "ROOT", 0, "vehicle-root.page"},   // markup characters escaped
      {"vehicle.tree", "ROOT CHILD (1) (3) (2)", 0, "vehicle-list.page"},  // level 3: a list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    PlaceCursor(c.file, c.ladder);
    ExpectGolden(navigator_->BuildPageText(c.start), c.golden);
  }
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// Children without a NAME take no cell; every cell's key still descends to the child it shows.
TEST_F(GraphNavigatorTest, EveryKeyOfAGridPageDescendsToItsOwnEntry) {
  PlaceCursor("gaps.tree", "ROOT");
  const std::string page = navigator_->BuildPageText(0);
  ExpectGolden(page, "gaps.page");
  // Each child cell: "<gnlink key='K' level='1' ...>", its picture, "<desc>TEXT</desc>".
  const std::string link = "<gnlink key='";
  int cells = 0;
  for (size_t at = page.find(link); at != std::string::npos; at = page.find(link, at + 1)) {
    const size_t key = at + link.size();
    if (page.compare(page.find('\'', key), 11, "' level='1'") != 0) continue;
    const size_t text = page.find("<desc>", key) + 6;
    const std::string desc = page.substr(text, page.find("</desc>", text) - text);
    CNavCursor cursor = navigator_->Cursor();
    cursor.GoChild(std::stoi(page.substr(key)));
    EXPECT_EQ(cursor.Title(), desc) << "key " << page.substr(key, 2);
    ++cells;
  }
  EXPECT_EQ(cells, 4);
}

TEST_F(GraphNavigatorTest, ALeafEntryOpensItsGroupWithTheEntryMarked) {
  PlaceCursor("vehicle.tree", "ROOT CHILD (1) (2) (2)");  // "Pads and discs"
  navigator_->SetStartIndex(12);
  const size_t mark = Log().size();
  navigator_->OpenPage();
  EXPECT_EQ(navigator_->Cursor().Level(), 2);
  EXPECT_EQ(navigator_->StartIndex(), 0);
  EXPECT_EQ(navigator_->LastPageName(),
            "grnav://model=OW_2001&parentkey=ROOT CHILD (1) (2)&start=0&seq=0");
  EXPECT_TRUE(Has(LogSince(mark), "VmLoadDoc grnav://model=OW_2001&parentkey=ROOT CHILD (1) (2)&start=0&seq=0 "));
  ExpectGolden(navigator_->BuildPageText(0), "vehicle-leaf.page");

  // The same group again: only the sequence number tells the names apart.
  navigator_->OpenPage();
  EXPECT_EQ(navigator_->LastPageName(),
            "grnav://model=OW_2001&parentkey=ROOT CHILD (1) (2)&start=0&seq=1");
  EXPECT_FALSE(navigator_->Highlight().IsValid());
}

TEST(GnEscapeTest, MarkupCharactersBecomeCharacterReferences) {
  const std::pair<std::string, std::string> cases[] = {
      {"Brakes & <ABS>", "Brakes &#38; &#60;ABS>"},
      {"o'brien.sgm", "o&#39;brien.sgm"},
      {"&#38;", "&#38;#38;"},
      {"plain \"text\" ]]>", "plain \"text\" ]]>"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(GnEscape(text), escaped) << text;
}

TEST_F(GraphNavigatorTest, AnEmptyPageHasNoText) {
  PlaceCursor("vehicle.tree", "ROOT CHILD (1) (2) (1)");  // a NAME: no children
  EXPECT_EQ(navigator_->BuildPageText(0), "");
  EXPECT_EQ(navigator_->BuildPage(0), nullptr);
  std::uint32_t flags = 0;
  EXPECT_EQ(navigator_->ProvidePage(0, "grnav://x", &flags), nullptr);
  EXPECT_EQ(flags, 0u);

  PlaceCursor("twelve.tree", "ROOT");
  char* page = navigator_->ProvidePage(0, "grnav://x", &flags);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(flags, static_cast<std::uint32_t>(VM_ANSWER_HOST_OWNED));
  std::free(page);
}

TEST_F(GraphNavigatorTest, LinksMoveTheCursorAndOpenFilesOrPages) {
  struct Case {
    std::string link;  // in pagelinks.tree
    std::string title, loaded;  // the cursor's title afterwards, the file or page loaded
    int start;
  };
  const std::vector<Case> cases = {
      // nested: the outer link descends first, then the inner one
      {"ROOT CHILD (1) (2)", "Rear circuit", File("reminst2.tree"), 0},
      {"ROOT CHILD (2)", "Rear brakes", "grnav://", 0},      // up to the sub-group
      {"ROOT CHILD (3)", "Procedures", "grnav://", 12},      // next page: the cursor stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    PlaceCursor("vehicle.tree", "ROOT CHILD (1) (3) (2)");
    const size_t mark = Log().size();
    EXPECT_EQ(navigator_->OnLink(Pane(1), TreeLink(c.link), 0), 1);
    EXPECT_EQ(navigator_->Cursor().Title(), c.title);
    EXPECT_EQ(Doc().NavCursor().Title(), c.title) << "the text navigator follows";
    EXPECT_TRUE(Has(LogSince(mark), "VmLoadDoc " + c.loaded)) << c.loaded;
    EXPECT_EQ(navigator_->StartIndex(), c.start);
  }
}

TEST_F(GraphNavigatorTest, TheTipOverTheNavigatorPaneShowsSoonAndEveryKeyHidesIt) {
  RKVDataTip* tip = navigator_->Tip();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->IsCreated());
  // Keys as the keyboard delivers them: accelerators, which the frame takes before any pane sees
  // them, and a key that goes on to the navigator pane.
  scratch_.WriteFile("keys.script", "key DOWN\nkey ctrl+C\nkey A\n");
  std::string error;
  std::unique_ptr<vm::afx::StepScript> script = vm::afx::StepScript::Load(scratch_ / "keys.script", &error);
  ASSERT_TRUE(script) << error;
  Frame().ActivatePane(1);
  for (int x = 10; !script->Done(); x += 2) {
    navigator_->ShowTip(x, 10, "Front brakes");
    vm::sys::AdvanceClock(100);
    ASSERT_EQ(RKVDataTip::Shown(), tip);
    EXPECT_TRUE(vm::wnd::IsWindowVisible(tip->Window()));
    script->RunStep(*app_);
    EXPECT_EQ(RKVDataTip::Shown(), nullptr) << "after step " << (x - 8) / 2;
    EXPECT_FALSE(vm::wnd::IsWindowVisible(tip->Window()));
  }
  EXPECT_TRUE(script->Failures().empty());
  // An empty text hides at once.
  navigator_->ShowTip(12, 10, "Front brakes");
  vm::sys::AdvanceClock(100);
  navigator_->ShowTip(14, 10, "");
  EXPECT_EQ(RKVDataTip::Shown(), nullptr);
}

TEST_F(GraphNavigatorTest, TheCursorEventShowsThePictureDescriptionUnderTheMouse) {
  CEngineHandle page(LoadDocFile(File("pagelinks.tree"), 0, false));
  ShowDocInWindowRaw(Pane(1), page.Get(), 0, 0, 0, 0, 0, 0);
  struct Case {
    VmWord w, hitKind, h, y;  // the double's element at y: 11 the IMG, 12 its DESC
    const char* shown;        // the tip's text afterwards, null when hidden
  };
  const Case cases[] = {
      {1, 1, 0, 11, "Brakes"},
      {2, 1, 0, 12, "Brakes"},  // another third value: nothing changes
      {1, 1, 1, 12, "Brakes"},  // another fifth value: nothing changes
      {1, 0, 0, 11, nullptr},   // not over a picture link
      {1, 1, 0, 11, "Brakes"},
      {1, 1, 0, 12, nullptr},   // over the description, not the picture
      {1, 1, 0, 11, "Brakes"},
      {1, 1, 0, 99, nullptr},   // over nothing
  };
  int x = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    VmCursorRequest request{++x, c.y, c.w, c.hitKind, c.h};
    EXPECT_EQ(EngineDoubleRaise(VM_EV_SET_CURSOR, Pane(1), reinterpret_cast<VmWord>(&request), 0), 0);
    vm::sys::AdvanceClock(100);
    if (c.shown) {
      ASSERT_EQ(RKVDataTip::Shown(), navigator_->Tip());
      EXPECT_EQ(navigator_->Tip()->Text(), c.shown);
    } else {
      EXPECT_EQ(RKVDataTip::Shown(), nullptr);
    }
  }
}

}  // namespace
}  // namespace trevik::test
