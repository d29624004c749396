// Navigator displays: the entries a navigator makes of a document (levels, titles, initial
// expansion), expanding and collapsing, the expansion kept over a reformat, every notification
// of an entry, the metrics per resolution, the hit column, and the pointer on entry items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/BlockBreakBox.h"
#include "layout/BuiltinIconBox.h"
#include "layout/CharFormat.h"
#include "layout/CurrentView.h"
#include "layout/LayoutView.h"
#include "layout/LineBox.h"
#include "layout/LocateRequest.h"
#include "layout/MouseTrack.h"
#include "layout/NavDisplay.h"
#include "layout/NavEntryBox.h"
#include "layout/NavEntryItem.h"
#include "layout/RecordingDevice.h"
#include "layout/TagSet.h"
#include "layout/Zoom.h"
#include "search/RangeItem.h"
#include "style/Navigator.h"
#include "support/FixedFontGuard.h"
#include "FormatterFixture.h"

namespace vm {
namespace {

// A view that keeps what entries ask of it: the current entry, jumps and re-layouts.
class RecordingNavView : public LayoutView {
 public:
  // The overrides with empty bodies or null answers leave nothing in the log, so a test that
  // counts log lines sees backgrounds, relayouts and jumps only.
  VmWord Window() override { return 0; }
  SgmlDoc* Document() override { return nullptr; }
  DisplayNode* Display() override { return nullptr; }
  // The pointer test counts these lines to learn how many times an icon's background was painted.
  void DrawBackground(int left, int top, int right, int bottom) override {
    log.push_back("background " + std::to_string(left) + "," + std::to_string(top) + "," +
                  std::to_string(right) + "," + std::to_string(bottom));
  }
  PlacedGraphic* RendererForKey(Graphic*, const void*) override { return nullptr; }
  bool ParkEmbedded(PlacedGraphic*, const void*) override { return false; }
  void RepaintRange(int32_t, int32_t) override {}
  void PlaceLines(int, intptr_t) override {}
  // Notes whether this view is the current one at the moment of the call. A test activates an item
  // while another view is current and expects "me" here, so the item must switch views before it
  // asks for the layout.
  void Relayout() override {
    log.push_back(std::string("relayout current=") + (CurrentView() == this ? "me" : "other"));
  }
  void ReleaseDisplay() override {}
  void RebindDisplay() override {}
  void DropDeletedDisplay() override {}
  // The return type needs its namespace: inside the class the plain name finds the method, which
  // hides the type.
  vm::Navigator* Navigator() override { return nullptr; }
  void GotoPos(int32_t) override {}
  // Lives as long as its test keeps it.
  void AddRef() override {}
  void Release() override {}
  LayoutBox* CurrentNavEntry() override { return current; }
  // Stores the bare pointer. Tests compare it with entries to see which one made itself current.
  void SetCurrentNavEntry(LayoutBox* entry) override { current = entry; }
  // Logs the entry element, the title element and the position apart, since a LOCATE entry names
  // the same two elements as any other and differs only in the position.
  void Jump(ElemNode* element, ElemNode* target, int32_t position) override {
    log.push_back(std::string("jump ") + element->TypeNameText() + " " + target->TypeNameText() +
                  " " + std::to_string(position));
  }
  int ActivateLink(SgmlDoc*, ElemNode*) override { return 0; }
  int ActivateLinkElement(ElemNode*, const LinkRule*) override { return 0; }
  void OpenReference(SgmlDoc*, ElemNode*, SgmlDoc*, int32_t, int32_t) override {}
  void ShowDocPosition(SgmlDoc*, int32_t, int32_t) override {}

  LayoutBox* current = nullptr;
  // Lines in call order; tests read the last one for the latest effect and clear the log before
  // they count.
  std::vector<std::string> log;
};

// One row of a navigator in the order AddEntry takes it, so a test can write its navigator as a
// table.
struct NavRow {
  const char* element;
  // May be a path: "INFO,TITLE" finds a TITLE inside an INFO of the entry element.
  const char* title;  // none: the element titles itself
  // 1 makes a click on the title jump to the start of the entry element, 0 to the start of its
  // title.
  uint8_t locate;
};

// Formats navigator displays of the fixture's document under a recording view and device. A test
// calls Build first, then Nav, and then finds entries by their element. Displays stay in held_
// until it is cleared, so the bare pointers that Nav and EntryOf hand out can be used throughout a
// test.
class NavDisplayTest : public test::FormatterFixture {
 protected:
  void SetUp() override {
    test::FormatterFixture::SetUp();
    // Comes after the base set-up, and makes the recording view and device current for everything
    // the test formats, measures or paints.
    current_.emplace(&view_, &device_);
  }
  void TearDown() override {
    // Undoes SetUp backwards: the displays go while the view is still current and the document
    // still there, then the view's scope ends, and the base fixture comes last.
    held_.clear();
    current_.reset();
    test::FormatterFixture::TearDown();
  }

  CountedRef<Navigator> MakeNavigator(const std::vector<NavRow>& rows) {
    auto navigator = MakeCounted<Navigator>();
    for (const NavRow& row : rows) navigator->AddEntry(row.element, row.title, nullptr, row.locate);
    return navigator;
  }
  // Lays out the document in doc_, so Build must have run. Without a sheet of its own the display
  // uses the fixture's sheet_. It is put in held_ before the first Reformat, and the returned
  // pointer is good until held_ is cleared.
  NavDisplay* Nav(Navigator* navigator, StyleSheet* sheet = nullptr) {
    auto* display = new NavDisplay(doc_, sheet ? sheet : sheet_.Get(), navigator);
    held_.emplace_back(display);
    display->Reformat();
    return display;
  }
  // Picks the entries out of the display's flat box list, which also holds the closing break.
  // Children of a collapsed entry are not in that list, so the result is what the user would see,
  // in order.
  std::vector<NavEntryBox*> Entries(NavDisplay* display) {
    std::vector<NavEntryBox*> entries;
    for (LayoutBox* box = display->FirstBox(); box; box = box->Next())
      if (auto* entry = dynamic_cast<NavEntryBox*>(box)) entries.push_back(entry);
    return entries;
  }
  std::string Listed(NavDisplay* display) {
    // Titles read their words from the document in scope, so the scope must be open while the
    // entries are described.
    ScopedLayoutDocument reading(doc_);
    std::string text;
    for (NavEntryBox* entry : Entries(display))
      text += DescribeNavEntry(*entry, static_cast<int32_t>(doc_->TextLength())) + "\n";
    return text;
  }
  // Any entry, shown or below a collapsed one.
  NavEntryBox* EntryOf(NavDisplay* display, const char* type, int nth = 0) {
    // Entries are matched by element identity, so nth counts elements of that type in the document
    // and not entries.
    ElemNode* element = Find(type, nth);
    // Only entries without a parent seed the stack. An expanded child is in the box list too, but
    // it is reached through its parent. The walk goes by child links, which exist whether or not
    // an entry is expanded. The order of the visit does not matter, as one element is sought; null
    // means that it made no entry.
    std::vector<NavEntryBox*> stack;
    for (NavEntryBox* entry : Entries(display))
      if (!entry->Parent()) stack.push_back(entry);
    while (!stack.empty()) {
      NavEntryBox* entry = stack.back();
      stack.pop_back();
      if (entry->EntryElement() == element) return entry;
      for (NavEntryBox* child = entry->FirstChild(); child; child = child->NextSibling()) stack.push_back(child);
    }
    return nullptr;
  }
  // The classes of a title's boxes.
  std::string TitleClasses(NavEntryBox* entry) {
    // Joins the names with single spaces. Searches that begin with a space rely on this to match a
    // whole class name and not the end of a longer one.
    std::string text;
    for (ListNode* node = entry->TitleBoxes().First(); node; node = node->Next())
      text += (text.empty() ? "" : " ") + test::BoxClass(static_cast<LayoutBox*>(node));
    return text;
  }

  // Declared first, so it is in place before the device and view are built and outlives them both.
  test::FixedFontGuard fonts_;
  // 96 dots per inch both ways; the metrics test compares against a 300 dpi device.
  RecordingDevice device_{96, 96, 600, 400};
  RecordingNavView view_;
  // Optional so that its scope opens and closes inside SetUp and TearDown, not with the fixture
  // object itself.
  std::optional<ScopedCurrentView> current_;
};

// Chapters and sections, each titled by its own TITLE and opened at that title. An element without
// a TITLE makes no entry.
const std::vector<NavRow> kChapters = {{"CHAP", "TITLE", 0}, {"SECT", "TITLE", 0}};

// Each expected line is indented by level and reads: level, flags, a further number, title, icon
// number. In the flags 1 is expanded and 4 is LOCATE. The icon is 3 for a collapsed entry with
// children, 4 for an expanded one and 5 for one without children. So "0 1 0 'One' 4" is an
// expanded top-level chapter.
TEST_F(NavDisplayTest, EntriesOfDocumentsAndNavigators) {
  struct Case {
    const char* name;
    const char* document;
    std::vector<NavRow> rows;
    const char* entries;
  };
  // In the LOCATE case the second chapter has an INFO but no TITLE in it, so it gives no line. The
  // chapter that remains is the only top-level entry, yet its flags are 4 and not 5, as it has no
  // children to expand.
  const std::vector<Case> cases = {
      {"one top-level entry shows expanded",
       "<BOOK><CHAP><TITLE>One</TITLE><SECT><TITLE>A</TITLE>a</SECT>"
       "<SECT><TITLE>B</TITLE>b</SECT></CHAP></BOOK>",
       kChapters, "0 1 0 'One' 4\n  1 0 0 'A' 5\n  1 0 0 'B' 5\n"},
      {"two top-level entries start collapsed",
       "<BOOK><CHAP><TITLE>One</TITLE><SECT><TITLE>A</TITLE></SECT></CHAP>"
       "<CHAP><TITLE>Two</TITLE></CHAP></BOOK>",
       kChapters, "0 0 0 'One' 3\n0 0 0 'Two' 5\n"},
      {"the entry element titles itself",
       "<BOOK><HEAD>Intro</HEAD><HEAD>More</HEAD></BOOK>", {{"HEAD", nullptr, 0}},
       "0 0 0 'Intro' 5\n0 0 0 'More' 5\n"},
      {"a title found deeper, with LOCATE",
       "<BOOK><CHAP><INFO><TITLE>Deep</TITLE></INFO>x</CHAP><CHAP><INFO>y</INFO></CHAP></BOOK>",
       {{"CHAP", "INFO,TITLE", 1}}, "0 4 0 'Deep' 5\n"},
      {"an entry without title leaves its sections as entries",
       "<BOOK><CHAP><SECT><TITLE>A</TITLE></SECT><SECT><TITLE>B</TITLE></SECT></CHAP></BOOK>",
       kChapters, "0 0 0 'A' 5\n0 0 0 'B' 5\n"},
      {"hidden elements make no entries",
       "<BOOK><CHAP><TITLE>Shown</TITLE></CHAP><SECRET><CHAP><TITLE>Hidden</TITLE></CHAP>"
       "</SECRET></BOOK>",
       kChapters, "0 0 0 'Shown' 5\n"},
  };
  // These styles stay in the sheet for every case and matter only to the documents that use SECRET
  // or HEAD.
  Add("SECRET")->SetVisible(Format::kVisibleHide);
  // An icon in the element's place would leave a self-titled entry without text.
  Add("HEAD")->SetIcon("pic");
  for (const Case& c : cases) {
    Build(c.document);
    CountedRef<Navigator> navigator = MakeNavigator(c.rows);
    NavDisplay* display = Nav(navigator.Get());
    EXPECT_EQ(Listed(display), c.entries) << c.name;
    // The list ends with one break at the root's end.
    auto* last = dynamic_cast<BlockBreakBox*>(static_cast<LayoutBox*>(display->Last()));
    ASSERT_NE(last, nullptr) << c.name;
    EXPECT_EQ(last->Position(), static_cast<int32_t>(doc_->Root()->End())) << c.name;
    // The display goes before the document it was laid out from. Clearing doc_ afterwards leaves
    // no stale pointer for the next Build or for TearDown.
    held_.clear();
    doc_->Release();
    doc_ = nullptr;
  }
}

TEST_F(NavDisplayTest, TitlesShowNoRulesTagsOrInstructionMarkers) {
  Build("<BOOK><CHAP><TITLE>{PI:pi}Ruled <EM>words</EM></TITLE></CHAP>"
        "<CHAP><TITLE>Two</TITLE></CHAP></BOOK>");
  // Rules above and below would give boxes of their own in a normal layout of this element, so
  // their absence from the title means something.
  Style* title = AddBlock("TITLE");
  title->SetBeforeRule(3);
  title->SetAfterRule(3);
  AddBlock("EM");
  CountedRef<Navigator> navigator = MakeNavigator(kChapters);
  NavDisplay* display = Nav(navigator.Get());
  // The second pass turns on tags and processing instructions for the same display. The entry is
  // looked up again after SetOptions, so no box from the earlier pass is used.
  for (uint32_t options : {0u, kDisplayShowTags | kDisplayShowProcInstrs}) {
    display->SetOptions(options);
    NavEntryBox* entry = EntryOf(display, "CHAP");
    ASSERT_NE(entry, nullptr);
    std::string classes = TitleClasses(entry);
    EXPECT_EQ(classes.find("Rule"), std::string::npos) << classes;
    EXPECT_EQ(classes.find("Tag"), std::string::npos) << classes;
    // The leading space keeps this from matching the tail of HiddenProcInstrBox, which the next
    // check wants to find.
    EXPECT_EQ(classes.find(" ProcInstrBox"), std::string::npos) << classes;
    // Shows that the instruction still has a box in the title, in its hidden form, so the checks
    // above did not pass on an empty title.
    EXPECT_NE(classes.find("HiddenProcInstrBox"), std::string::npos) << classes;
  }
}

TEST_F(NavDisplayTest, ScaleAndSizeLimitsApplyToTitlesAndAreRestored) {
  Build("<BOOK><CHAP><TITLE>Big</TITLE></CHAP><CHAP><TITLE>Small</TITLE></CHAP></BOOK>");
  AddBlock("TITLE")->SetFontSize(40);
  CountedRef<Navigator> navigator = MakeNavigator(kChapters);
  // 50 percent, with sizes held between 8 and 12 points.
  navigator->SetScale(50, 8, 12);
  // The size limits are global state. Formatting sets the navigator's own and must put the former
  // ones back, or later layouts would be clamped too.
  const uint16_t minBefore = MinFontSize();
  const uint16_t maxBefore = MaxFontSize();
  NavDisplay* display = Nav(navigator.Get());
  EXPECT_EQ(MinFontSize(), minBefore);
  EXPECT_EQ(MaxFontSize(), maxBefore);
  // The 50 percent scale may hold only while the titles are formatted; the zoom must be normal
  // again afterwards.
  EXPECT_EQ(CurrentZoom(), kZoomNormal);
  NavEntryBox* entry = EntryOf(display, "CHAP");
  auto* box = static_cast<LayoutBox*>(entry->TitleBoxes().Last());
  // 40 points at 50% is 20, clamped to the navigator's 12.
  EXPECT_EQ(box->Format()->EffectiveSize(), 1200);
}

TEST_F(NavDisplayTest, ExpandingSplicesChildrenAndCollapsingIsRecursive) {
  Build("<BOOK><CHAP><TITLE>One</TITLE><SECT><TITLE>A</TITLE><SUB><TITLE>A1</TITLE></SUB></SECT>"
        "<SECT><TITLE>B</TITLE></SECT></CHAP><CHAP><TITLE>Two</TITLE></CHAP></BOOK>");
  CountedRef<Navigator> navigator =
      MakeNavigator({{"CHAP", "TITLE", 0}, {"SECT", "TITLE", 0}, {"SUB", "TITLE", 0}});
  NavDisplay* display = Nav(navigator.Get());
  NavEntryBox* one = EntryOf(display, "CHAP");
  ElemNode* chap = Find("CHAP");
  ElemNode* chapTitle = Find("TITLE");
  // A collapsed entry stands for all the text from its title to the end of its element, since no
  // child entry is shown to cover the rest.
  EXPECT_EQ(one->TextLength(), static_cast<int32_t>(chap->End() - chapTitle->Start()));
  ASSERT_TRUE(one->Expand());
  // Once expanded it covers its title only, and the entries spliced in below it cover their own
  // text.
  EXPECT_EQ(one->TextLength(), static_cast<int32_t>(chapTitle->End() - chapTitle->Start()));
  EntryOf(display, "SECT")->Expand();
  EXPECT_EQ(Listed(display),
            "0 1 0 'One' 4\n  1 1 0 'A' 4\n    2 0 0 'A1' 5\n  1 0 0 'B' 5\n0 0 0 'Two' 5\n");
  // Collapsing the chapter also collapses section A below it. The next Expand therefore brings A
  // back with icon 3 and without A1.
  ASSERT_TRUE(one->Collapse());
  EXPECT_EQ(Listed(display), "0 0 0 'One' 3\n0 0 0 'Two' 5\n");
  one->Expand();
  EXPECT_EQ(Listed(display), "0 1 0 'One' 4\n  1 0 0 'A' 3\n  1 0 0 'B' 5\n0 0 0 'Two' 5\n");
  // Expand returns true only when it changes something: here the chapter is already expanded, and
  // on the next line the second chapter has no children.
  EXPECT_FALSE(one->Expand());
  EXPECT_FALSE(EntryOf(display, "CHAP", 1)->Expand());
}

TEST_F(NavDisplayTest, ReformatKeepsTheExpandedEntries) {
  Build("<BOOK><CHAP><TITLE>One</TITLE><SECT><TITLE>A</TITLE><SUB><TITLE>A1</TITLE></SUB></SECT>"
        "</CHAP><CHAP><TITLE>Two</TITLE><SECT><TITLE>C</TITLE></SECT></CHAP></BOOK>");
  CountedRef<Navigator> navigator =
      MakeNavigator({{"CHAP", "TITLE", 0}, {"SECT", "TITLE", 0}, {"SUB", "TITLE", 0}});
  NavDisplay* display = Nav(navigator.Get());
  EntryOf(display, "CHAP", 0)->Expand();
  EntryOf(display, "SECT", 0)->Expand();
  // Expanded and collapsed again, the second chapter must come back collapsed: the reformat keeps
  // the present state, not what was once open.
  EntryOf(display, "CHAP", 1)->Expand();
  EntryOf(display, "CHAP", 1)->Collapse();
  // Taken as text, so the comparison does not depend on boxes that the reformat may replace.
  const std::string before = Listed(display);
  display->Reformat();
  EXPECT_EQ(Listed(display), before);
  EXPECT_EQ(before, "0 1 0 'One' 4\n  1 1 0 'A' 4\n    2 0 0 'A1' 5\n0 0 0 'Two' 3\n");
  // A display cleared without keeping its state starts over: two top-level entries, collapsed.
  display->Clear(0);
  display->Reformat();
  EXPECT_EQ(Listed(display), "0 0 0 'One' 3\n0 0 0 'Two' 3\n");
}

TEST_F(NavDisplayTest, ADeepDocumentGivesAnEntryPerLevel) {
  std::string description = "<BOOK>";
  // Each S holds its own title and then the next S, so the nesting is 300 elements deep with one
  // entry on each level.
  for (int i = 0; i < 300; ++i) description += "<S><T>t</T>";
  for (int i = 0; i < 300; ++i) description += "</S>";
  description += "</BOOK>";
  Build(description);
  CountedRef<Navigator> navigator = MakeNavigator({{"S", "T", 0}});
  NavDisplay* display = Nav(navigator.Get());
  NavEntryBox* entry = EntryOf(display, "S");
  int depth = 0;
  // Levels run from 0 to 299, and the walk ends at the innermost entry, which has no child.
  // Expanding each one on the way puts all 300 into the flat list. Collapsing the outermost then
  // leaves just that one.
  for (; entry; entry = entry->FirstChild()) {
    EXPECT_EQ(entry->Level(), depth);
    entry->Expand();
    ++depth;
  }
  EXPECT_EQ(depth, 300);
  EXPECT_EQ(Entries(display).size(), 300u);
  EntryOf(display, "S")->Collapse();
  EXPECT_EQ(Entries(display).size(), 1u);
}

// Tests of Notify, the one call through which boxes are told or asked something. The kind selects
// the action, and the last argument carries an element, a position or the address of a record as
// an integer, depending on the kind. The fixture lays out one shared document and leaves it to
// each test to expand what it needs.
class NavNotifyTest : public NavDisplayTest {
 protected:
  // Three chapters: the first with two sections (the first of them with a subsection), the
  // second a leaf, the third with one section.
  void SetUp() override {
    NavDisplayTest::SetUp();
    Build("<BOOK><CHAP><TITLE>One</TITLE><SECT><TITLE>A</TITLE><SUB><TITLE>A1</TITLE>aaaa</SUB>"
          "</SECT><SECT><TITLE>B</TITLE>bbbb</SECT></CHAP><CHAP><TITLE>Two</TITLE>cccc</CHAP>"
          "<CHAP><TITLE>Three</TITLE><SECT><TITLE>C</TITLE>dddd</SECT></CHAP></BOOK>");
    navigator_ = MakeNavigator({{"CHAP", "TITLE", 0}, {"SECT", "TITLE", 0}, {"SUB", "TITLE", 0}});
    // With three top-level entries all chapters start collapsed.
    display_ = Nav(navigator_.Get());
  }
  int SendAll(int kind, intptr_t argument) {
    int last = 0;
    for (LayoutBox* box = display_->FirstBox(); box; box = box->Next())
      last = box->Notify(0, 0, kind, argument) ? box->Notify(0, 0, kNavIsMarked, 0) : last;
    return last;
  }
  // The answer of the first box that answers 1 or -1, with the record.
  int Query(int kind, NavEntryQuery& query) {
    // 1 means found and -1 means that the entry asked about exists but has no such neighbour. A 0
    // passes the question on to the next box, and 0 from all of them means that no shown entry
    // holds the element.
    for (LayoutBox* box = display_->FirstBox(); box; box = box->Next()) {
      // The record is question and answer at once: its entry goes in as the element asked about
      // and comes back as the element of the entry found.
      int answer = box->Notify(0, 0, kind, reinterpret_cast<intptr_t>(&query));
      if (answer == 1 || answer == -1) return answer;
    }
    return 0;
  }

  CountedRef<Navigator> navigator_;
  NavDisplay* display_ = nullptr;
};

TEST_F(NavNotifyTest, EntryQueriesMoveFromEveryKindOfEntry) {
  struct Case {
    const char* from;
    int nth;
    int kind;
    int answer;
    const char* found;  // type and nth of the answering entry's element
    int foundNth;
  };
  // Titles count in document order as One, A, A1, B and so on, so TITLE 2 is the subsection's.
  // SECT 1 is B, and its next is -1 although C follows in the document, because neighbours share a
  // parent.
  const Case cases[] = {
      {"CHAP", 0, kNavQueryEntry, 1, "CHAP", 0},
      {"CHAP", 0, kNavQueryParent, -1, nullptr, 0},
      {"CHAP", 0, kNavQueryFirstChild, 1, "SECT", 0},
      {"CHAP", 0, kNavQueryPrev, -1, nullptr, 0},
      {"CHAP", 0, kNavQueryNext, 1, "CHAP", 1},
      {"CHAP", 2, kNavQueryNext, -1, nullptr, 0},
      {"CHAP", 2, kNavQueryPrev, 1, "CHAP", 1},
      {"SECT", 0, kNavQueryEntry, 1, "SECT", 0},
      {"SECT", 0, kNavQueryParent, 1, "CHAP", 0},
      {"SECT", 0, kNavQueryFirstChild, 1, "SUB", 0},
      {"SECT", 0, kNavQueryPrev, -1, nullptr, 0},
      {"SECT", 0, kNavQueryNext, 1, "SECT", 1},
      {"SECT", 1, kNavQueryNext, -1, nullptr, 0},
      {"SUB", 0, kNavQueryEntry, 1, "SUB", 0},
      {"SUB", 0, kNavQueryParent, 1, "SECT", 0},
      {"SUB", 0, kNavQueryFirstChild, -1, nullptr, 0},
      {"SUB", 0, kNavQueryNext, -1, nullptr, 0},
      // Text inside an entry: the innermost entry holding it.
      {"TITLE", 2, kNavQueryEntry, 1, "SUB", 0},
      // Outside every entry: no entry answers.
      {"BOOK", 0, kNavQueryEntry, 0, nullptr, 0},
  };
  // Top-level neighbours skip the expanded children between them.
  EntryOf(display_, "CHAP", 0)->Expand();
  // The query goes to shown boxes only, so the chapter and then the section must be open before
  // SECT and SUB can answer.
  EntryOf(display_, "SECT", 0)->Expand();
  for (const Case& c : cases) {
    // A fresh record for each case, since an answer overwrites the element that was asked about.
    NavEntryQuery query{};
    query.entry = Find(c.from, c.nth);
    EXPECT_EQ(Query(c.kind, query), c.answer) << c.from << c.nth << " kind " << c.kind;
    if (c.found) {
      EXPECT_EQ(query.entry, Find(c.found, c.foundNth)) << c.from << c.nth << " kind " << c.kind;
      NavEntryBox* found = EntryOf(display_, c.found, c.foundNth);
      EXPECT_EQ(query.level, found->Level());
      EXPECT_EQ(query.title, found->TitleElement());
    }
  }
  // An empty record takes the first entry.
  NavEntryQuery first{};
  EXPECT_EQ(Query(kNavQueryEntry, first), 1);
  EXPECT_EQ(first.entry, Find("CHAP"));
  // Equality, not a bit test: the first chapter is expanded and has no other flag set.
  EXPECT_EQ(first.flags, NavEntryBox::kExpanded);
}

TEST_F(NavNotifyTest, ExpandCollapseMarksTagsAndExpansionByPosition) {
  NavEntryBox* one = EntryOf(display_, "CHAP");
  ElemNode* chap = Find("CHAP");
  // 27 expands (2), then finds it expanded (1); 26 likewise; another element: 0.
  EXPECT_EQ(one->Notify(0, 0, kNavExpand, reinterpret_cast<intptr_t>(chap)), 2);
  EXPECT_EQ(one->Notify(0, 0, kNavExpand, reinterpret_cast<intptr_t>(chap)), 1);
  EXPECT_EQ(one->Notify(0, 0, kNavCollapse, reinterpret_cast<intptr_t>(chap)), 2);
  EXPECT_EQ(one->Notify(0, 0, kNavCollapse, reinterpret_cast<intptr_t>(chap)), 1);
  EXPECT_EQ(one->Notify(0, 0, kNavExpand, reinterpret_cast<intptr_t>(Find("CHAP", 1))), 0);

  // 18: a position inside the subsection opens the path to it.
  for (LayoutBox* box = display_->FirstBox(); box; box = box->Next())
    box->Notify(0, 0, kNavExpandAt, static_cast<intptr_t>(Find("SUB")->Start() + 3));
  // The loop reads the next box after each call, so children spliced in by an expansion are
  // visited in the same pass. Chapters that do not hold the position stay as they were.
  EXPECT_EQ(Listed(display_), "0 1 0 'One' 4\n  1 1 0 'A' 4\n    2 0 0 'A1' 5\n  1 0 0 'B' 5\n"
                              "0 0 0 'Two' 5\n0 0 0 'Three' 3\n");

  // 19 names expanded entries only.
  ElemNode* named = nullptr;
  // The element comes back through the address passed in, and the answer 1 says that it was set.
  EXPECT_EQ(one->Notify(0, 0, kNavExpandedElement, reinterpret_cast<intptr_t>(&named)), 1);
  EXPECT_EQ(named, chap);
  EXPECT_EQ(EntryOf(display_, "CHAP", 1)->Notify(0, 0, kNavExpandedElement,
                                                  reinterpret_cast<intptr_t>(&named)), 0);

  // 4 and 5 reach the collapsed entries below too; 3 tells.
  EntryOf(display_, "CHAP", 2)->Notify(0, 0, kNavMark, 0);
  EXPECT_EQ(EntryOf(display_, "CHAP", 2)->Notify(0, 0, kNavIsMarked, 0), 2);
  // SECT 2 is C, below the collapsed third chapter. It is not in the box list, so the mark can
  // only have come through its parent.
  EXPECT_EQ(EntryOf(display_, "SECT", 2)->Notify(0, 0, kNavIsMarked, 0), 2);
  EXPECT_EQ(EntryOf(display_, "CHAP", 1)->Notify(0, 0, kNavIsMarked, 0), 1);
  // Marks section A and, through it, the subsection A1.
  EntryOf(display_, "SECT", 0)->Notify(0, 0, kNavMark, 0);

  // 6: marked entries give their entry element, the others their title.
  TagSet set;
  for (LayoutBox* box = display_->FirstBox(); box; box = box->Next())
    box->Notify(0, 0, kNavCollectTags, reinterpret_cast<intptr_t>(&set));
  std::string tags;
  for (TagSetEntry* entry = set.First(); entry; entry = set.Next(entry))
    tags += std::string(entry->Element()->TypeNameText()) + " ";
  // In display order: One is unmarked and gives TITLE, A gives SECT, A1 gives SUB, B and Two give
  // TITLE, Three gives CHAP. C adds nothing, because its collapsed parent keeps it out of the
  // walk.
  EXPECT_EQ(tags, "TITLE SECT SUB TITLE TITLE CHAP ");

  EntryOf(display_, "CHAP", 2)->Notify(0, 0, kNavUnmark, 0);
  EXPECT_EQ(EntryOf(display_, "SECT", 2)->Notify(0, 0, kNavIsMarked, 0), 1);
}

TEST_F(NavNotifyTest, RestoringExpansionScansTheRecordInOrder) {
  NavEntryBox* three = EntryOf(display_, "CHAP", 2);
  // Elements that were expanded, in document order and ended by null.
  ElemNode* record[] = {Find("CHAP", 0), Find("SECT", 0), Find("CHAP", 2), nullptr};
  // A cursor into the record, passed by address so that it moves along with the entries. One pass
  // over both then restores the whole display.
  ElemNode** place = record;
  // Items before the entry are skipped; the one naming it expands it and stays the place.
  EXPECT_EQ(three->Notify(0, 0, kNavRestoreExpansion, reinterpret_cast<intptr_t>(&place)), 1);
  EXPECT_EQ(place, &record[2]);
  EXPECT_TRUE(three->IsExpanded());
  // An entry that starts before the place's item leaves it there, unexpanded.
  NavEntryBox* two = EntryOf(display_, "CHAP", 1);
  EXPECT_EQ(two->Notify(0, 0, kNavRestoreExpansion, reinterpret_cast<intptr_t>(&place)), 1);
  // The third chapter's item must still be there for its own entry to find, so an earlier entry
  // may not step over it.
  EXPECT_EQ(place, &record[2]);
  EXPECT_FALSE(two->IsExpanded());
  // Past the last item: none.
  ElemNode** end = &record[3];
  EXPECT_EQ(two->Notify(0, 0, kNavRestoreExpansion, reinterpret_cast<intptr_t>(&end)), 0);
  EXPECT_EQ(end, nullptr);
}

TEST_F(NavNotifyTest, HitCountsStopPastAThousandAndShowWhileHitsAreShown) {
  NodeList hits;
  const int32_t inTwo = static_cast<int32_t>(Find("CHAP", 1)->Start());
  const int32_t inSub = static_cast<int32_t>(Find("SUB")->Start());
  // Hits are appended in document order: the one in the subsection comes before those in the
  // second chapter.
  hits.Append(new TextSpan(inSub + 2, inSub + 3));
  for (int i = 0; i < 1500; ++i) hits.Append(new TextSpan(inTwo + 3, inTwo + 4));
  for (LayoutBox* box = display_->FirstBox(); box; box = box->Next())
    box->Notify(0, 0, kNavCountHits, reinterpret_cast<intptr_t>(&hits));
  // The collapsed first chapter passed the count to its children.
  EXPECT_EQ(EntryOf(display_, "CHAP", 0)->HitCount(), 1);
  EXPECT_EQ(EntryOf(display_, "SUB")->HitCount(), 1);
  EXPECT_EQ(EntryOf(display_, "SECT", 1)->HitCount(), 0);
  // 1500 hits lie in this chapter, but counting ends at 1001, which is enough to know that the
  // column shows ">999".
  EXPECT_EQ(EntryOf(display_, "CHAP", 1)->HitCount(), 1001);

  NavEntryBox* two = EntryOf(display_, "CHAP", 1);
  // Paints the entry's first item under the given options and returns the device's log. The
  // options are set before the item is made and put back to 0 afterwards, as the hit column would
  // shift later measurements. The log is cleared after EmitItems, so it holds the painting alone.
  auto paintText = [&](uint8_t options) {
    SetCurrentViewOptions(options);
    NodeList items;
    two->EmitItems(items);
    device_.ClearLogs();
    static_cast<DisplayItem*>(items.First())->Paint(0, 0);
    SetCurrentViewOptions(0);
    return device_.LogText();
  };
  EXPECT_EQ(paintText(0).find(">999"), std::string::npos);
  EXPECT_NE(paintText(kViewShowsNavigatorHits).find(">999"), std::string::npos);
}

TEST_F(NavNotifyTest, PointerMakesTheEntryHoldingItCurrent) {
  NavEntryBox* one = EntryOf(display_, "CHAP", 0);
  one->Expand();
  NavEntryBox* a = EntryOf(display_, "SECT", 0);
  const intptr_t inOneTitle = Find("TITLE")->Start();
  const intptr_t inA = Find("SUB")->Start();
  // The answer is 0 even though the entry takes the position; the effect is seen in the view and
  // in the icon.
  EXPECT_EQ(one->Notify(0, 0, kNavPointerPlaced, inOneTitle), 0);
  EXPECT_EQ(view_.current, one);
  // The icon of a current entry that is expanded. The collapsed section below gets the other one,
  // kIconAtNavC.
  EXPECT_EQ(one->IconNumber(), kIconAtNavO);
  // Inside an expanded child: the child's, not the entry's.
  one->Notify(0, 0, kNavPointerPlaced, inA);
  // Both entries are told the same position: the chapter gives up being current, and the section
  // holding it takes over.
  a->Notify(0, 0, kNavPointerPlaced, inA);
  EXPECT_FALSE(one->Flags() & NavEntryBox::kCurrent);
  EXPECT_EQ(view_.current, a);
  EXPECT_EQ(a->IconNumber(), kIconAtNavC);
  // Kind 0 repaints the icon whose state changed, over the view's background.
  device_.ClearLogs();
  view_.log.clear();
  one->Notify(10, 20, kNavPointerMoved, inOneTitle);
  EXPECT_EQ(view_.log.size(), 1u);
  EXPECT_NE(device_.LogText().find("DrawIcon 7"), std::string::npos) << device_.LogText();
  device_.ClearLogs();
  // The same position again changes no state, so nothing may be drawn.
  one->Notify(10, 20, kNavPointerMoved, inOneTitle);
  EXPECT_EQ(device_.LogText(), "");
}

TEST_F(NavDisplayTest, MetricsArePerResolutionAndTheHitColumnShiftsTheIcons) {
  Build("<BOOK><CHAP><TITLE>One</TITLE><SECT><TITLE>A</TITLE></SECT></CHAP></BOOK>");
  CountedRef<Navigator> navigator = MakeNavigator(kChapters);
  NavDisplay* display = Nav(navigator.Get());
  NavEntryBox* a = EntryOf(display, "SECT");
  const NavMetrics screen = NavMetricsFor(&device_);
  RecordingDevice printer(300, 300, 2000, 3000);
  const NavMetrics paper = NavMetricsFor(&printer);
  ASSERT_GT(screen.iconWidth, 0);
  // Multiplied before dividing, to match integer scaling from 96 to 300 dpi.
  EXPECT_EQ(paper.iconWidth, screen.iconWidth * 300 / 96);
  // A row is as high as the taller of its icon and its text line.
  EXPECT_EQ(paper.rowHeight, std::max(paper.iconHeight, paper.fontAscent + paper.fontDescent));
  EXPECT_GT(paper.rowHeight, screen.rowHeight);
  // Measured once per resolution: the screen's stay as they were.
  EXPECT_EQ(NavMetricsFor(&device_).rowHeight, screen.rowHeight);

  EXPECT_EQ(a->IconColumn(), 12);
  // The box ends where its icon ends; the title is placed after it.
  EXPECT_EQ(a->Width(), 12 + screen.iconWidth);
  SetCurrentViewOptions(kViewShowsNavigatorHits);
  // With hits shown, the digits take a column at the left and push the icon right by its width.
  EXPECT_EQ(a->IconColumn(), screen.hitDigitsWidth + 12);
  SetCurrentViewOptions(0);
  {
    // Boxes measure themselves by the current device, so the same entry gets the printer's row
    // height while this scope is open.
    ScopedCurrentView onPrinter(&view_, &printer);
    EXPECT_EQ(a->Descent(), paper.rowHeight);
  }
}

TEST_F(NavDisplayTest, ThePointerOnIconsAndTitles) {
  Build("<BOOK><CHAP><TITLE>One</TITLE><SECT><TITLE>A</TITLE></SECT></CHAP>"
        "<CHAP ID=c2><TITLE>Two</TITLE></CHAP></BOOK>");
  CountedRef<Navigator> navigator = MakeNavigator({{"CHAP", "TITLE", 0}, {"SECT", "TITLE", 1}});
  NavDisplay* display = Nav(navigator.Get());
  NavEntryBox* one = EntryOf(display, "CHAP");
  // Titles read their words from the document in scope, as in a view.
  ScopedLayoutDocument reading(doc_);
  NodeList items;
  one->EmitItems(items);
  auto* item = dynamic_cast<NavEntryItem*>(static_cast<DisplayItem*>(items.First()));
  ASSERT_NE(item, nullptr);
  // One unit inside the icon's corner, so the point hits the icon and not its edge.
  const int iconX = one->IconLeft() + 1;
  const int iconY = one->IconTop() + 1;
  const int titleX = item->TextOffset() + 2;
  EXPECT_EQ(item->TextOffset(), one->Width() + 4);
  // The shape tells what a click would do: 9 on a collapsed icon, 8 on an expanded one, 10 on a
  // leaf's, 7 on a title and 0 beyond the item.
  EXPECT_EQ(item->CursorShapeAt(iconX, iconY), 9);
  EXPECT_EQ(item->CursorShapeAt(titleX, 1), 7);
  EXPECT_EQ(item->CursorShapeAt(item->Width() + 5, 1), 0);
  one->Expand();
  // The item was made before the expansion, so it asks the entry for its state each time and keeps
  // no copy.
  EXPECT_EQ(item->CursorShapeAt(iconX, iconY), 8);
  NodeList leafItems;
  EntryOf(display, "CHAP", 1)->EmitItems(leafItems);
  auto* leaf = static_cast<NavEntryItem*>(leafItems.First());
  EXPECT_EQ(leaf->CursorShapeAt(iconX, iconY), 10);

  // A press on a leaf's icon is refused; on a title it takes the title's rectangle.
  MouseTrack track;
  EXPECT_EQ(leaf->MouseDown(iconX, iconY, track), 0);
  EXPECT_EQ(item->MouseDown(titleX, 1, track), 1);
  EXPECT_EQ(track.state, NavEntryItem::kTitleHit);
  EXPECT_EQ(track.left, item->TextOffset());
  // Feedback: the focus rectangle while inside, gone when the pointer leaves and at the end.
  track.x = 0;
  track.y = 0;
  track.curX = titleX;
  track.curY = 1;
  device_.ClearLogs();
  item->ShowDragFeedback(track);
  track.curX = -50;
  item->RedrawDragFeedback(track);
  item->HideDragFeedback(track);
  // Two drawings: the rectangle appears, then goes when the pointer leaves. Hiding it after that
  // must not draw a third time.
  EXPECT_EQ(device_.Log().size(), 2u) << device_.LogText();
  item->Activate(&view_, track);
  EXPECT_EQ(view_.log.back(), "jump CHAP TITLE " + std::to_string(Find("TITLE")->Start()));

  // The icon: pressed look while inside, toggled and laid out again on activation with the
  // level that was current restored.
  ASSERT_EQ(item->MouseDown(iconX, iconY, track), 1);
  EXPECT_EQ(track.state, NavEntryItem::kIconHit);
  track.curX = iconX;
  track.curY = iconY;
  device_.ClearLogs();
  item->ShowDragFeedback(track);
  // The chapter is expanded here, so the pressed icon is number 4.
  EXPECT_NE(device_.LogText().find("DrawIcon 4"), std::string::npos) << device_.LogText();
  EXPECT_NE(device_.LogText().find("unmasked"), std::string::npos) << device_.LogText();
  // Another view is current during the activation. The item must make view_ current for the
  // relayout and put this one back afterwards.
  RecordingNavView other;
  {
    ScopedCurrentView elsewhere(&other, &device_);
    item->Activate(&view_, track);
    EXPECT_EQ(CurrentView(), &other);
  }
  EXPECT_FALSE(one->IsExpanded());
  EXPECT_EQ(view_.log.back(), "relayout current=me");

  // LOCATE: a section's title jumps to the section itself.
  one->Expand();
  NodeList sectItems;
  EntryOf(display, "SECT")->EmitItems(sectItems);
  auto* sect = static_cast<NavEntryItem*>(sectItems.First());
  ASSERT_EQ(sect->MouseDown(sect->TextOffset() + 1, 1, track), 1);
  sect->Activate(&view_, track);
  // The logged target is still the title; only the position is the section's own.
  EXPECT_EQ(view_.log.back(), "jump SECT TITLE " + std::to_string(Find("SECT")->Start()));

  // Locating: the icon first (its shape), then the title (7).
  std::vector<int> shapes;
  LocateRequest request;
  request.callback = [&](const LocateHit& hit) {
    shapes.push_back(hit.cursorShape);
    // 0 lets the search go on, so that the title is reported after the icon.
    return 0;
  };
  item->MatchesLocate(request, 0, 0);
  ASSERT_GE(shapes.size(), 2u);
  // 8 because the chapter was expanded again above.
  EXPECT_EQ(shapes[0], 8);
  EXPECT_EQ(shapes[1], 7);
}

// A title that is not its entry's first content: a LOCATE entry opens at the entry's start, any
// other at its title's.
TEST_F(NavDisplayTest, AnEntryWhoseTitleIsNotFirstJumpsByItsLocateFlag) {
  Build("<BOOK><SECT>intro <TITLE>A</TITLE></SECT></BOOK>");
  const int32_t sectStart = static_cast<int32_t>(Find("SECT")->Start());
  const int32_t titleStart = static_cast<int32_t>(Find("TITLE")->Start());
  // The text before the title must move it off the section's start, or both flags would give the
  // same jump.
  ASSERT_NE(sectStart, titleStart);
  for (uint8_t locate : {1, 0}) {
    SCOPED_TRACE(locate);
    // A new navigator and display for each flag over the same document; the earlier display stays
    // in held_ until TearDown.
    CountedRef<Navigator> navigator = MakeNavigator({{"SECT", "TITLE", locate}});
    NavDisplay* display = Nav(navigator.Get());
    ScopedLayoutDocument reading(doc_);
    NodeList items;
    EntryOf(display, "SECT")->EmitItems(items);
    auto* item = static_cast<NavEntryItem*>(items.First());
    MouseTrack track;
    ASSERT_EQ(item->MouseDown(item->TextOffset() + 1, 1, track), 1);
    ASSERT_EQ(track.state, NavEntryItem::kTitleHit);
    item->Activate(&view_, track);
    EXPECT_EQ(view_.log.back(), "jump SECT TITLE " + std::to_string(locate ? sectStart : titleStart));
    // Frees this pass's items while their display and the document's scope still exist.
    items.DeleteAll();
  }
}

}  // namespace
}  // namespace vm
