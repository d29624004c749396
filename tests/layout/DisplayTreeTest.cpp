// The display tree: covering and element searches, the life of a document display, options,
// reformatting by sheet and document, views of a display that goes, nested runs, and the
// context's showing code and style host on real displays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "context/HostContext.h"
#include "core/EngineMessages.h"
#include "layout/CharFormat.h"
#include "layout/DisplayBuild.h"
#include "layout/DrawingLevel.h"
#include "layout/DisplayFactory.h"
#include "layout/DisplayRoot.h"
#include "layout/Formatter.h"
#include "FormatterFixture.h"
#include "layout/LayoutHost.h"
#include "style/QualifiedStyle.h"
#include "style/StyleHost.h"
#include "support/FakeWorld.h"

namespace vm {
namespace {

using test::FakeWorld;

// Tests run real displays inside a fake world: its views are fakes that write each release,
// rebind, relayout or removal to `world_.log`, and the tests compare that log as one string, so
// the order of the calls is checked along with the calls.
class DisplayTreeTest : public test::FormatterFixture {
 protected:
  void SetUp() override {
    FormatterFixture::SetUp();
    world_.Install(*engine_.Context());
    world_.UseRealDisplays();
  }
  DisplayRoot& Root() { return *engine_.Context()->Displays().Root(); }
  // An `arg` of -1 matches any first argument, so this cannot count just the messages whose first
  // argument is -1. Only `args[0]` is compared.
  int MessagesNumbered(int number, intptr_t arg = -1) {
    int count = 0;
    for (const auto& message : engine_.Messages())
      count += message.number == number && (arg == -1 || message.args[0] == arg);
    return count;
  }
  // A view bound to the display; as in the engine's view list, the view bound last comes first.
  test::FakeView* ViewOf(const std::string& name, DisplayNode* display) {
    // The view starts with no display and is bound by `Show`, so the order of `ViewOf` calls
    // settles the order of names in the release and rebind logs.
    test::FakeView* view = world_.NewView(name, nullptr);
    view->Show(display);
    return view;
  }

  FakeWorld world_;
};

TEST_F(DisplayTreeTest, FindCoveringTakesTheDeepestNodeHoldingTheRange) {
  // DOC [0,12), the outer FN [2,7), the inner FN [4,6).
  Build("<DOC>ab<FN>cd<FN>ef</FN>g</FN>hijkl</DOC>");
  // The icon gives each FN a display node of its own, nested as the elements are. The ranges above
  // count characters only; tags take no position.
  Add("FN")->SetIcon("note");
  DocDisplay* display = Formatted();
  DisplayNode* outer = display->FirstChildNode();
  ASSERT_NE(outer, nullptr);
  DisplayNode* inner = outer->FirstChildNode();
  ASSERT_NE(inner, nullptr);
  struct Case {
    // Ranges are half-open. A node qualifies only when it holds the whole clipped range: {2, 13}
    // becomes [2,12), which passes the outer FN's end at 7, so the root display is the answer.
    int32_t start;
    int32_t end;
    DisplayNode* expected;
  } cases[] = {
      {-5, 112, display},  // clipped to the document
      {0, 12, display},
      {1, 3, display},     // starts before the child, ends inside it
      {2, 7, outer},       // the child's range exactly
      {3, 5, outer},       // into the grandchild from inside the child
      {4, 6, inner},
      {4, 5, inner},
      {12, 12, nullptr},   // a start at the element's end
      {2, 13, display},    // runs past the child, clipped to the root
  };
  for (const Case& c : cases)
    EXPECT_EQ(display->FindCovering(c.start, c.end), c.expected) << c.start << "," << c.end;
}

TEST_F(DisplayTreeTest, ElementsFindTheirNodesAndTheOlderDisplayDecides) {
  Build("<DOC>ab<FN>cd<FN>ef</FN>g</FN>hijkl</DOC>");
  Add("FN")->SetIcon("note");
  DocDisplay* older = Formatted();
  DisplayNode* inner = older->FirstChildNode()->FirstChildNode();
  // `Find` counts from 0 in document order, so index 1 is the inner FN.
  EXPECT_EQ(older->FindNodeOfElement(Find("FN", 1)), inner);
  EXPECT_EQ(older->FindNodeOfElement(Find("FN", 0)), older->FirstChildNode());
  EXPECT_EQ(older->FindNodeOfElement(doc_->Root()), older);
  // The search covers the node and what lies below it, never its parents.
  EXPECT_EQ(inner->FindNodeOfElement(doc_->Root()), nullptr);
  // A second display of the document over FN alone comes later under the root.
  DocDisplay* newer = Formatted(0, Find("FN", 0));
  // Both displays cover FN's range here, and the one made first answers.
  EXPECT_EQ(Root().FindNodeForDocRange(doc_, 2, 5), older->FirstChildNode());
  // The last argument is a length, not an end as in `FindCovering`: 4 and 2 mean [4,6), exactly
  // the inner FN, and 2 and 5 above mean [2,7), the outer one.
  EXPECT_EQ(engine_.Context()->Displays().FindNodeForDocRange(doc_, 4, 2), inner);
  std::vector<DisplayNode*> all = engine_.Context()->Displays().Displays();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1], newer);
}

TEST_F(DisplayTreeTest, ADisplayHoldsItsDocumentAndSheetAndLeavesNothing) {
  Build("<DOC><P>one</P><FN>two</FN></DOC>");
  AddBlock("P")->SetFontColor("red");
  Add("FN")->SetIcon("note");
  // All four counts are taken before the display exists, so that the checks after `Release` can
  // ask for exactly these values again.
  uint32_t docUses = doc_->UseCount();
  uint32_t sheetUsers = sheet_->Users();
  int64_t nodes = DisplayNode::LiveCount();
  int64_t formats = CharFormat::LiveCount();
  // The constructor alone takes one use of the document and one of the sheet, and links the
  // display under the root; formatting is not needed for that.
  auto* display = new DocDisplay(doc_, sheet_.Get(), 0);
  EXPECT_EQ(doc_->UseCount(), docUses + 1);
  EXPECT_EQ(sheet_->Users(), sheetUsers + 1);
  EXPECT_EQ(Root().FirstDisplay(), display);
  display->Reformat();
  EXPECT_NE(display->FirstBox(), nullptr);
  EXPECT_NE(display->FirstChildNode(), nullptr);
  ASSERT_NE(display->Palette(), nullptr);
  // This is the display's last use. Its child node, boxes and formats must go with it, or the live
  // counts below stay too high.
  display->Release();
  EXPECT_EQ(doc_->UseCount(), docUses);
  EXPECT_EQ(sheet_->Users(), sheetUsers);
  EXPECT_EQ(Root().FirstDisplay(), nullptr);
  EXPECT_EQ(DisplayNode::LiveCount(), nodes);
  EXPECT_EQ(CharFormat::LiveCount(), formats);
}

TEST_F(DisplayTreeTest, ThePaletteHoldsTextAndPageColoursOnce) {
  Build("<DOC><P>one<B>two</B></P><FN>three</FN></DOC>");
  Add("P")->SetFontColor("red");
  Add("B")->SetShadowColor("#f00");
  Add("DOC")->SetPageColor("Blue");
  Add("FN")->SetIcon("note");
  DocDisplay* display = Formatted();
  ASSERT_NE(display->Palette(), nullptr);
  // P's red and B's shadow "#f00" are both 255,0,0 and share one entry; the page's blue is the
  // second.
  std::vector<PaletteRgb> expected{{255, 0, 0}, {0, 0, 255}};
  std::vector<PaletteRgb> colors = display->Palette()->colors;
  // The palette's own order is not under test. Sorting by red alone is enough, since the two
  // expected colours differ there.
  std::sort(colors.begin(), colors.end(), [](PaletteRgb a, PaletteRgb b) { return a.red > b.red; });
  EXPECT_EQ(colors, expected);
  ASSERT_NE(display->PageColor(), nullptr);
  EXPECT_STREQ(display->PageColor()->Text(), "Blue");
  // The icon element's own style has no page colour: its node takes its parent's.
  ASSERT_NE(display->FirstChildNode(), nullptr);
  // Pointers are compared: the node gives out the very same colour object, not an equal copy.
  EXPECT_EQ(display->FirstChildNode()->PageColor(), display->PageColor());
}

TEST_F(DisplayTreeTest, StoppingTheEngineDeletesTheDisplaysStillHeld) {
  Build("<DOC><P>one</P><FN>two</FN></DOC>");
  Add("FN")->SetIcon("note");
  int64_t nodes = DisplayNode::LiveCount();
  int64_t formats = CharFormat::LiveCount();
  // The pointers are dropped on purpose, so only the engine's tree can still reach these two
  // displays.
  for (int i = 0; i < 2; ++i) (new DocDisplay(doc_, sheet_.Get(), 0))->Reformat();
  // The displays hold the document's last uses: it goes with them, while the engine's text
  // store is still there.
  doc_->Release();
  // The document ends during the stop, so the fixture must not keep a pointer to it.
  doc_ = nullptr;
  engine_.Stop();
  EXPECT_EQ(DisplayNode::LiveCount(), nodes);
  EXPECT_EQ(CharFormat::LiveCount(), formats);
  // The sheet itself outlives the engine here; only the displays' use of it has ended.
  EXPECT_EQ(sheet_->Users(), 0u);
}

TEST_F(DisplayTreeTest, OnlyTheTagAndInstructionBitsReformat) {
  Build("<DOC><P>one</P></DOC>");
  DocDisplay* display = Formatted();
  ViewOf("v1", display);
  ViewOf("v2", display);
  world_.log.clear();
  // A changed bit outside the tag and instruction bits leaves the boxes as they are, and the views
  // hear nothing.
  display->SetOptions(4);
  EXPECT_EQ(world_.LogText(), "");
  EXPECT_EQ(Only(display, "StartTagBox"), "");
  // 5 is 4 plus 1, so only bit 1 changes, and that brings in the start tags. The views are
  // released before the old boxes go and rebound once the new ones stand.
  display->SetOptions(5);
  EXPECT_EQ(world_.LogText(), "release v2; release v1; rebind v2; rebind v1");
  EXPECT_NE(Only(display, "StartTagBox"), "");
}

// A print job, which sheet and document edits never reformat.
class PrintJob : public DocDisplay {
 public:
  using DocDisplay::DocDisplay;
  // Apart from the counter, the kind is all that sets this class apart from a plain display, so it
  // is what the root's reformatting calls must go by.
  DisplayKind Kind() override { return DisplayKind::kPrintJob; }
  void Reformat() override {
    ++reformats;
    DocDisplay::Reformat();
  }
  int reformats = 0;
};

TEST_F(DisplayTreeTest, ReformattingByUseSparesPrintJobsAndOthersUsers) {
  Build("<DOC><P>one</P></DOC>");
  DocDisplay* mine = Formatted();
  DocDisplay* theirs = Formatted(0, nullptr, other_.Get());
  auto* job = new PrintJob(doc_, sheet_.Get(), 0);
  held_.emplace_back(job);
  job->Reformat();
  // The first formatting was asked for directly. Counting from 0 again means that any later count
  // comes from a call on the root.
  job->reformats = 0;
  // The job's pages are shown in a view of their own, which keeps them through every reformat.
  ViewOf("pages", job);
  // Kept for comparison: a reformat would build new boxes, so the same first box later shows that
  // the job's pages were left alone.
  LayoutBox* jobBoxes = job->FirstBox();
  ASSERT_NE(jobBoxes, nullptr);
  ViewOf("v1", mine);
  ViewOf("v2", theirs);
  world_.log.clear();
  // A null sheet stands for every sheet, so displays of both sheets are reformatted. All their
  // views are released before the first is rebound; the log is not release and rebind display by
  // display.
  Root().ReformatStyleSheetUsers(nullptr);
  EXPECT_EQ(job->reformats, 0);
  EXPECT_EQ(world_.LogText(), "release v2; release v1; rebind v2; rebind v1");
  EXPECT_NE(mine->FirstBox(), nullptr);
  world_.log.clear();
  // Only `theirs` uses this sheet, so v1 must not appear in the log.
  Root().ReformatStyleSheetUsers(other_.Get());
  EXPECT_EQ(world_.LogText(), "release v2; rebind v2");
  world_.log.clear();
  Root().ReformatDocumentUsers(doc_);
  EXPECT_EQ(world_.LogText(), "release v2; release v1; rebind v2; rebind v1");
  world_.log.clear();
  Root().ReformatNavigatorUsers(nullptr);
  EXPECT_EQ(world_.LogText(), "release v2; release v1; rebind v2; rebind v1");
  EXPECT_EQ(job->reformats, 0);
  EXPECT_EQ(job->FirstBox(), jobBoxes);
  world_.log.clear();
  // A relayout keeps every display, the job's too: its view lays out the same pages again.
  Root().RelayoutDocViews(doc_);
  // The names follow the order in which the displays were made, `mine`, `theirs`, `job`, and not
  // the view list, which would give v2, v1, pages.
  EXPECT_EQ(world_.LogText(), "relayout v1; relayout v2; relayout pages");
  EXPECT_EQ(job->FirstBox(), jobBoxes);
}

TEST_F(DisplayTreeTest, ADisplayGoingUnderItsViewsReportsEachAndDropsIt) {
  Build("<DOC><P>one</P><FN>two</FN></DOC>");
  Add("FN")->SetIcon("note");
  auto* display = new DocDisplay(doc_, sheet_.Get(), 0);
  display->Reformat();
  test::FakeView* onRoot = ViewOf("v1", display);
  // This view shows a child node and not the display itself. The node goes with the display, so
  // the view has to be dropped as well.
  test::FakeView* onNode = ViewOf("v2", display->FirstChildNode());
  test::FakeView* elsewhere = world_.NewView("v3", nullptr);
  world_.log.clear();
  display->Release();
  EXPECT_EQ(MessagesNumbered(kMsgUnclosedPage), 2);
  EXPECT_EQ(world_.LogText(), "remove-view v2; remove-view v1");
  // A dropped view leaves the list but the fake object remains, so its flag can still be read.
  EXPECT_FALSE(onRoot->listed);
  EXPECT_FALSE(onNode->listed);
  EXPECT_TRUE(elsewhere->listed);
}

// A display that formats another display from each element start, as deep as it is allowed.
class NestingDisplay : public DocDisplay {
 public:
  using DocDisplay::DocDisplay;
  class NestingFormatter : public Formatter {
   public:
    NestingFormatter(NestingDisplay& owner, DisplayNode* node, NodeList* output, SgmlDoc* doc,
                     CharFormat* format, ElemNode* start)
        : Formatter(node, output, doc, format, start), owner_(owner) {}
    // The build parent is noted before and after the inner run. Two equal entries show that the
    // inner run put the enclosing build state back.
    int StartElement(ElemNode* element) override {
      owner_.parentsSeen.push_back(CurrentBuildParent());
      if (owner_.inner) {
        owner_.inner->Reformat();
        owner_.parentsSeen.push_back(CurrentBuildParent());
      }
      // The base still handles the element, so each display in the chain gets its own boxes
      // despite the detour.
      return Formatter::StartElement(element);
    }

   private:
    NestingDisplay& owner_;
  };
  // `Reformat` gets its formatter from this hook, which is how the nested run starts in the middle
  // of the outer one. The formatter keeps a reference to this display, which must outlive it.
  std::unique_ptr<Formatter> CreateFormatter(DisplayNode* node, NodeList* output,
                                             SgmlDoc* document, CharFormat* format,
                                             ElemNode* start) override {
    return std::make_unique<NestingFormatter>(*this, node, output, document, format, start);
  }
  // The chain of inner displays must end in null: nothing checks for a loop, and one would recurse
  // without end.
  DocDisplay* inner = nullptr;
  std::vector<DisplayNode*> parentsSeen;
};

TEST_F(DisplayTreeTest, ANinthNestedRunIsReportedAndBuildsIntoTheEnclosingState) {
  Build("<DOC>x</DOC>");
  std::vector<NestingDisplay*> chain;
  for (int i = 0; i < 9; ++i) {
    auto* display = new NestingDisplay(doc_, sheet_.Get(), 0);
    held_.emplace_back(display);
    if (!chain.empty()) chain.back()->inner = display;
    chain.push_back(display);
  }
  // The document has one element, so each display starts its inner one exactly once: this single
  // call runs all nine, each inside the one before.
  chain.front()->Reformat();
  EXPECT_EQ(MessagesNumbered(kMsgInternalError, kIePlaceDisplayBuildStack), 1);
  // The ninth run formatted all the same, inside the eighth's state.
  EXPECT_NE(chain.back()->FirstBox(), nullptr);
  // The ninth display could not push a state of its own, so it sees the eighth as parent, and only
  // once because it has no inner display.
  EXPECT_EQ(chain[8]->parentsSeen, std::vector<DisplayNode*>{chain[7]});
  EXPECT_EQ(chain[7]->parentsSeen, (std::vector<DisplayNode*>{chain[7], chain[7]}));
  // The failed push must not be matched by a pop; one pop too many or too few would show here.
  EXPECT_EQ(LevelDepth(), 0u);
  EXPECT_EQ(CurrentBuildParent(), nullptr);
}

TEST_F(DisplayTreeTest, TheShowingCodeAndMergesUseRealDisplays) {
  Build("<DOC>ab<FN>cd</FN>ef</DOC>");
  Add("FN")->SetIcon("note");
  DocDisplay* display = Formatted();
  test::FakeView* view = ViewOf("v1", display);
  // The qualified name calls `EngineApp`'s own code and passes by any override in the context's
  // class. Position 0 with length 1 lies in "ab", which the root display holds.
  EXPECT_EQ(engine_.Context()->EngineApp::ShowRange(nullptr, nullptr, doc_, 0, 1, 0), view);
  // A range inside the icon element is in a node no view shows.
  EXPECT_EQ(engine_.Context()->EngineApp::ShowRange(nullptr, nullptr, doc_, 2, 1, 0), nullptr);
  world_.log.clear();
  engine_.Context()->DocumentMerged(doc_);
  EXPECT_EQ(world_.LogText(), "release v1; rebind v1");
  EXPECT_NE(display->FirstBox(), nullptr);
}

TEST_F(DisplayTreeTest, ConditionsInsideASubDisplayAskTheRootDisplaysKind) {
  Build("<DOC><FN><P>x</P></FN></DOC>");
  Add("FN")->SetIcon("note");
  Style* p = Add("P");
  // The condition is evaluated while P is formatted inside FN's node. Asking the node's own kind,
  // `kNode`, would not match, so the bold weight below shows that the root display was asked.
  QualifiedStyle* online = p->GetQualified("\\outmode(online)");
  ASSERT_NE(online, nullptr);
  online->SetFontWeight(vm::Format::kWeightBold);
  DocDisplay* display = Formatted();
  DisplayNode* node = display->FirstChildNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Kind(), DisplayKind::kNode);
  EXPECT_EQ(CurrentStyleHost().RootDisplayKind(node), 2);
  ASSERT_NE(node->FirstBox(), nullptr);
  bool bold = false;
  for (LayoutBox* box = node->FirstBox(); box; box = box->Next())
    bold = bold || (test::BoxClass(box) == "TextRunBox" && box->Format()->Bold());
  EXPECT_TRUE(bold);
}

// Host handlers that reformat while a pass asks them.
TEST_F(DisplayTreeTest, AHandlerReformattingEveryoneLeavesTheRunningPassAlone) {
  Build("<DOC><SEC><P>a</P></SEC><P>b</P></DOC>");
  Add("SEC")->SetVisible(vm::Format::kVisibleQuery);
  Style* p = AddBlock("P");
  p->SetNumbering(NumberingState::kLinear);
  DocDisplay* display = Make();
  int calls = 0;
  engine_.Listen(VM_EV_ELEMENT_VISIBILITY, [&](const test::RecordedEvent&) -> VmWord {
    ++calls;
    // A null sheet includes the display now being formatted. If it started again here, it would
    // ask about SEC again and come back to this handler.
    Root().ReformatStyleSheetUsers(nullptr);
    return 0;
  });
  display->Reformat();
  // How often a pass asks is left open; one call is enough to prove that the handler ran.
  EXPECT_GE(calls, 1);
  // Both paragraphs are there and numbered from 1 without a gap or repeat, so the running pass was
  // neither restarted nor counted twice.
  EXPECT_EQ(Only(display, "NumberBox"), "NumberBox@0 '1. ' | NumberBox@1 '2. '");
}

TEST_F(DisplayTreeTest, AHandlerFormattingAnotherSheetLeavesTheOuterSheetsNumbers) {
  Build("<DOC><SEC><P>a</P></SEC><P>b</P><P>c</P></DOC>");
  Add("SEC")->SetVisible(vm::Format::kVisibleQuery);
  AddBlock("P")->SetNumbering(NumberingState::kLinear);
  AddBlock("P", other_.Get())->SetNumbering(NumberingState::kLinear);
  // In the other sheet SEC has no visibility query, so formatting `side` does not call the handler
  // again.
  Add("SEC", other_.Get());
  // This reference dump is made before the handler is installed, so no other pass can have touched
  // its numbers.
  std::string plain = Dump(Formatted());
  DocDisplay* display = Make();
  DocDisplay* side = Make(0, nullptr, other_.Get());
  engine_.Listen(VM_EV_ELEMENT_VISIBILITY, [&](const test::RecordedEvent&) -> VmWord {
    // This pass numbers the same three paragraphs while the outer one is still open. With shared
    // counters, the outer numbers could carry on from here instead of starting at 1.
    side->Reformat();
    return 0;
  });
  display->Reformat();
  EXPECT_EQ(Dump(display), plain);
  EXPECT_NE(side->FirstBox(), nullptr);
}

}  // namespace
}  // namespace vm
