// The element-tree view: its geometry and painting on a recording surface with a font of ascent
// 11 and descent 3 and 8 pixels a character, its mouse, keys and scrolling, ShowElement, a chain
// 100 000 elements deep; then the host's tree view on a headless window through the exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "layout/FontCache.h"
#include "layout/RecordingDevice.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "support/DocBuilder.h"
#include "support/TestContext.h"
#include "view/HostTreeView.h"
#include "view/TreeView.h"
#include "view/ViewFactory.h"
#include "web/TagCursor.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"

namespace vm::test {
namespace {

class TreeFont final : public FontEntry {
 public:
  TreeFont() : FontEntry("tree", 1000, 0, 0) { SetMetrics(11, 3); }
  int TextWidth(const char*, int length) override { return length * 8; }
};

class TreeDevice final : public RecordingDevice {
 public:
  TreeDevice() : RecordingDevice(96, 96, 200, 200) {}
  FontEntry* DefaultFont(int, int) override {
    font.AddUse();
    return &font;
  }
  TreeFont font;
};

// Writes down the window matters the view asks for; repaints are counted, tests paint by hand.
class TreeSurface final : public ViewSurface {
 public:
  explicit TreeSurface(TreeDevice& device) : device_(device) {}
  OutputDevice& Canvas() override { return device_; }
  void Show(int) override {}
  int IsDrawable() override { return 1; }
  void Invalidate() override { ++repaints; }
  void BringToFront() override {}
  void SetTickTimer(int) override {}
  void ShowVScroll() override { log.push_back("ShowV"); }
  void SetVScroll(int p, int page, int max) override { log.push_back(Bar("SetV", p, page, max)); }
  void HideVScroll() override { log.push_back("HideV"); }
  void ShowHScroll() override { log.push_back("ShowH"); }
  void SetHScroll(int p, int page, int max) override { log.push_back(Bar("SetH", p, page, max)); }
  void HideHScroll() override { log.push_back("HideH"); }
  void SetHitCursor(int x, int y, int asker, int kind, int button) override {
    cursors.push_back({x, y, asker, kind, button});
  }
  void AddPaletteUser(DeviceRenderer*) override {}
  void RemovePaletteUser(DeviceRenderer*) override {}

  std::vector<std::string> log;
  std::vector<std::vector<int>> cursors;
  int repaints = 0;

 private:
  static std::string Bar(const char* name, int a, int b, int c) {
    return std::string(name) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
  }
  TreeDevice& device_;
};

class TreeViewGeometry : public ::testing::Test {
 protected:
  void TearDown() override {
    if (view_) view_->Release();
    for (SgmlDoc* doc : docs_) doc->Release();
    dtd_->Release();
  }
  SgmlDoc* Build(const char* description) {
    auto* doc = new SgmlDoc;
    docs_.push_back(doc);
    BuildDoc(*dtd_, *doc, description);
    return doc;
  }
  TreeView& Open(const char* description) {
    view_ = new TreeView(&surface_, Build(description));
    return *view_;
  }
  ElemNode* Named(const char* name) {
    for (ElemNode* node = docs_.back()->Root(); node;) {
      if (std::string(node->TypeNameText()) == name) return node;
      if (node->FirstChild()) {
        node = node->FirstChild();
        continue;
      }
      while (node && !node->NextSibling()) node = node->Parent();
      if (node) node = node->NextSibling();
    }
    return nullptr;
  }
  std::string NameAt(int x, int y) {
    TreeView::Hit hit = view_->NodeAt(x, y);
    if (!hit.element) return "-";
    return std::string(hit.element->TypeNameText()) + " " + std::to_string(hit.x) + "," + std::to_string(hit.y);
  }
  void Click(int x, int y) {
    view_->OnLButtonDown(x, y, 0);
    view_->OnLButtonUp(x, y);
  }
  std::string Drawing() {
    device_.ClearLogs();
    view_->OnPaint();
    std::string text;
    for (const std::string& line : device_.Log()) text += line + "\n";
    return text;
  }

  // Documents keep their text in the context's block cache; no view places answer selections.
  TestContext context_;
  Dtd* dtd_ = new Dtd;
  std::vector<SgmlDoc*> docs_;
  TreeDevice device_;
  TreeSurface surface_{device_};
  TreeView* view_ = nullptr;
};

// A, with an attribute, holds B (C, D) and E: single-letter names make boxes 8 + 16 + 4 wide.
constexpr const char* kSmallTree = "<A K=v><B><C></C><D></D></B><E></E></A>";

TEST_F(TreeViewGeometry, BoxesAreSixteenHighAndSiblingsTwentyFourApart) {
  TreeView& view = Open(kSmallTree);
  EXPECT_EQ(view.BoxHeight(), 16);
  EXPECT_EQ(view.BoxWidth(), 28);
  // Three columns of 36 and three rows of 24, with the margins.
  EXPECT_EQ(view.TreeWidth(), 3 * 36 + 10);
  EXPECT_EQ(view.TreeHeight(), 3 * 24 + 10);
  struct Case {
    int x, y;
    const char* hit;
  } cases[] = {
      {5, 5, "A 0,0"},     {33, 21, "A 28,16"},  {34, 21, "-"},       {41, 5, "B 0,0"},
      {77, 5, "C 0,0"},    {77, 29, "D 0,0"},    {77, 28, "-"},       {105, 45, "D 28,16"},
      {41, 53, "E 0,0"},   {50, 60, "E 9,7"},    {4, 5, "-"},         {150, 150, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameAt(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(TreeViewGeometry, PaintsBoxesShadowsNamesConnectorsTrunksAndTheSelection) {
  TreeView& view = Open(kSmallTree);
  view.ShowElement(Named("D"));
  EXPECT_EQ(Drawing(),
            // A: box, shadow, the frame of an element with attributes, its name.
            "DrawRect 5 5 33 21\nDrawLine 6 22 35 22\nDrawLine 34 6 34 22\nDrawRect 3 3 35 23\n"
            "DrawText 22 17 \"A\" none\n"
            // B joins A's box; C joins B's.
            "DrawRect 41 5 69 21\nDrawLine 42 22 71 22\nDrawLine 70 6 70 22\nDrawText 58 17 \"B\" none\n"
            "DrawLine 33 13 41 13\n"
            "DrawRect 77 5 105 21\nDrawLine 78 22 107 22\nDrawLine 106 6 106 22\nDrawText 94 17 \"C\" none\n"
            "DrawLine 69 13 77 13\n"
            // D joins the trunk, and is selected.
            "DrawRect 77 29 105 45\nDrawLine 78 46 107 46\nDrawLine 106 30 106 46\nDrawText 94 41 \"D\" none\n"
            "DrawLine 73 37 77 37\nInvertRect 78 30 104 44\n"
            // B's trunk from C's mid-height to D's.
            "DrawLine 73 13 73 37\n"
            "DrawRect 41 53 69 69\nDrawLine 42 70 71 70\nDrawLine 70 54 70 70\nDrawText 58 65 \"E\" none\n"
            "DrawLine 37 61 41 61\n"
            "DrawLine 37 13 37 61\n");
  // A collapsed element with children gets the cross, and its children go.
  Click(41 + 4, 5 + 4);
  EXPECT_EQ(Drawing(),
            "DrawRect 5 5 33 21\nDrawLine 6 22 35 22\nDrawLine 34 6 34 22\nDrawRect 3 3 35 23\n"
            "DrawText 22 17 \"A\" none\n"
            "DrawRect 41 5 69 21\nDrawLine 42 22 71 22\nDrawLine 70 6 70 22\nDrawText 58 17 \"B\" none\n"
            "DrawLine 43 7 55 19\nDrawLine 55 7 43 19\nDrawLine 33 13 41 13\n"
            "DrawRect 41 29 69 45\nDrawLine 42 46 71 46\nDrawLine 70 30 70 46\nDrawText 58 41 \"E\" none\n"
            "DrawLine 37 37 41 37\n"
            "DrawLine 37 13 37 37\n");
}

TEST_F(TreeViewGeometry, ExpanderClicksOpenOneAndCloseAWholeSubtree) {
  TreeView& view = Open("<A><B><C><X></X></C><D></D></B><E></E></A>");
  // Selecting C by its name, then a click on the leaf E's expander only clears the selection.
  Click(77 + 20, 5 + 8);
  EXPECT_EQ(view.Selected(), Named("C"));
  const int repaints = surface_.repaints;
  Click(41 + 3, 53 + 3);
  EXPECT_EQ(view.Selected(), nullptr);
  EXPECT_EQ(surface_.repaints, repaints + 1);
  EXPECT_EQ(view.TreeHeight(), 3 * 24 + 10);
  // Closing the root closes everything under it; reopening it shows its children closed.
  Click(5 + 3, 5 + 3);
  EXPECT_EQ(view.TreeHeight(), 24 + 10);
  EXPECT_EQ(view.TreeWidth(), 36 + 10);
  for (const char* name : {"A", "B", "C", "X", "D", "E"})
    EXPECT_NE(Named(name)->Flags() & kNodeCollapsed, 0) << name;
  Click(5 + 3, 5 + 3);
  EXPECT_EQ(Named("A")->Flags() & kNodeCollapsed, 0);
  EXPECT_NE(Named("B")->Flags() & kNodeCollapsed, 0);
  EXPECT_EQ(view.TreeHeight(), 2 * 24 + 10);
  EXPECT_EQ(NameAt(41, 29), "E 0,0");
  // Clicking empty space clears the selection and repaints as well.
  Click(41 + 20, 5 + 8);
  EXPECT_EQ(view.Selected(), Named("B"));
  Click(190, 190);
  EXPECT_EQ(view.Selected(), nullptr);
}

TEST_F(TreeViewGeometry, DragsOfThreePixelsClickAndOfFourPan) {
  TreeView& view = Open("<A><B></B></A>");
  device_.SetExtent(20, 20);
  view.OnLButtonDown(60, 9, 0);
  view.OnMouseMove(63, 6);
  view.OnLButtonUp(63, 6);
  EXPECT_FALSE(view.Panning());
  EXPECT_EQ(view.Selected(), Named("B"));
  EXPECT_EQ(view.ScrollX(), 0);
  view.OnLButtonDown(30, 15, 0);
  view.OnMouseMove(26, 15);
  EXPECT_TRUE(view.Panning());
  EXPECT_EQ(view.ScrollX(), 4);
  view.OnMouseMove(20, 12);
  EXPECT_EQ(view.ScrollX(), 10);
  EXPECT_EQ(view.ScrollY(), 3);
  view.OnLButtonUp(20, 12);
  EXPECT_EQ(view.Selected(), Named("B"));
  // The cursor during a drag names the tree view and the pressed button; over a box the kind.
  EXPECT_EQ(surface_.cursors.back(), (std::vector<int>{20, 12, 4, 0, 1}));
  device_.SetExtent(200, 200);
  view.OnPaint();
  struct Case {
    int x, y, kind;
  } cases[] = {{5 + 20, 5 + 5, 7}, {5 + 3, 5 + 3, 8}, {41 + 3, 5 + 3, 10}, {150, 150, 0}};
  for (const Case& c : cases) {
    view.OnMouseMove(c.x, c.y);
    EXPECT_EQ(surface_.cursors.back(), (std::vector<int>{c.x, c.y, 4, c.kind, 0})) << c.x;
  }
  Named("A")->SetFlags(Named("A")->Flags() | kNodeCollapsed);
  view.Measure();
  view.OnMouseMove(5 + 3, 5 + 3);
  EXPECT_EQ(surface_.cursors.back()[3], 9);
}

// A root with 40 children: 40 rows of 24, 970 pixels with the margins.
std::string FortyChildren() {
  std::string text = "<R>";
  for (int i = 0; i < 40; ++i) text += "<C></C>";
  return text + "</R>";
}

TEST_F(TreeViewGeometry, KeysWheelThumbAndAutoscrollStayWithinTheTree) {
  TreeView& view = Open(FortyChildren().c_str());
  ASSERT_EQ(view.TreeHeight(), 40 * 24 + 10);
  device_.SetExtent(200, 500);
  auto key = [&](unsigned k) {
    view.OnKey(k);
    view.OnPaint();
    return view.ScrollY();
  };
  EXPECT_EQ(key(wnd::kVkNext), 400);
  // The paint clamps to the tree's end.
  EXPECT_EQ(key(wnd::kVkNext), 970 - 500);
  EXPECT_EQ(key(wnd::kVkUp), 460);
  EXPECT_EQ(key(wnd::kVkPrior), 60);
  EXPECT_EQ(key(wnd::kVkDown), 70);
  view.OnWheel(4, 0, 0, 0);
  EXPECT_EQ(view.ScrollY(), 30);
  view.OnWheel(-1, 0, 0, 0);
  EXPECT_EQ(view.ScrollY(), 40);
  view.OnScroll(false, kScrollThumb, 2048);
  EXPECT_EQ(view.ScrollY(), 970 * 2048 / 8192);
  view.OnAutoScroll(5, 1000);
  EXPECT_EQ(view.ScrollX(), 0);
  EXPECT_EQ(view.ScrollY(), 470);
  const int repaints = surface_.repaints;
  view.OnAutoScroll(3, 7);
  EXPECT_EQ(surface_.repaints, repaints);
  view.OnAutoScroll(0, -1000);
  EXPECT_EQ(view.ScrollY(), 0);
}

TEST_F(TreeViewGeometry, TheThumbOfATallTreeIsScaledInSixtyFourBits) {
  std::string text = "<R>";
  for (int i = 0; i < 12000; ++i) text += "<C></C>";
  TreeView& view = Open((text + "</R>").c_str());
  ASSERT_EQ(view.TreeHeight(), 12000 * 24 + 10);
  device_.SetExtent(200, 500);
  view.OnScroll(false, kScrollThumb, 8192);
  EXPECT_EQ(view.ScrollY(), 12000 * 24 + 10);
  view.OnPaint();
  EXPECT_EQ(view.ScrollY(), 12000 * 24 + 10 - 500);
}

TEST_F(TreeViewGeometry, BarsAreShownAndHiddenOnce) {
  TreeView& view = Open(FortyChildren().c_str());
  device_.SetExtent(60, 500);
  view.OnPaint();
  view.OnPaint();
  device_.SetExtent(300, 1000);
  view.OnPaint();
  view.OnPaint();
  EXPECT_EQ(surface_.log, (std::vector<std::string>{"ShowV", "SetV 0 500 970", "ShowH", "SetH 0 60 82",
                                                    "SetV 0 500 970", "SetH 0 60 82", "HideV", "HideH"}));
  // A window of no height paints nothing and leaves the bars alone.
  device_.SetExtent(300, 0);
  device_.ClearLogs();
  view.OnPaint();
  EXPECT_TRUE(device_.Log().empty());
  EXPECT_EQ(surface_.log.size(), 8u);
}

TEST_F(TreeViewGeometry, ShowElementOpensExactlyItsPathAndCentresIt) {
  TreeView& view = Open(FortyChildren().replace(3, 7, "<C><P><Q></Q></P><S></S></C>").c_str());
  device_.SetExtent(100, 100);
  ElemNode* root = docs_.back()->Root();
  for (ElemNode* node : {root, root->FirstChild(), root->FirstChild()->FirstChild()})
    node->SetFlags(node->Flags() | kNodeCollapsed);
  ElemNode* s = Named("S");
  s->SetFlags(s->Flags() | kNodeCollapsed);
  ElemNode* q = Named("Q");
  view.ShowElement(q);
  EXPECT_EQ(view.Selected(), q);
  EXPECT_EQ(view.TreeWidth(), 4 * 36 + 10);
  EXPECT_EQ(root->Flags() & kNodeCollapsed, 0);
  EXPECT_EQ(root->FirstChild()->Flags() & kNodeCollapsed, 0);
  EXPECT_EQ(Named("P")->Flags() & kNodeCollapsed, 0);
  EXPECT_NE(s->Flags() & kNodeCollapsed, 0);
  // Q at (108, 0) from the root's corner: centred, its box 5 pixels right of and below the
  // middle of the window.
  EXPECT_EQ(view.ScrollX(), 108 - (100 - 28) / 2);
  EXPECT_EQ(view.ScrollY(), 0 - (100 - 16) / 2);
  // The paint clamps; a box already wholly inside scrolls nothing.
  view.OnPaint();
  EXPECT_EQ(view.ScrollY(), 0);
  EXPECT_EQ(view.ScrollX(), 154 - 100);
  const int32_t x = view.ScrollX();
  view.ShowElement(Named("S"));
  EXPECT_EQ(view.ScrollX(), x);
  // The last child lies far below: the view scrolls to it.
  ElemNode* last = root->FirstChild();
  while (last->NextSibling()) last = last->NextSibling();
  view.ShowElement(last);
  EXPECT_EQ(view.ScrollY(), 40 * 24 - (100 - 16) / 2);
  // An element of another document is not reachable: the selection stays.
  SgmlDoc* other = Build("<Z></Z>");
  view.ShowElement(other->Root());
  EXPECT_EQ(view.Selected(), last);
}

TEST_F(TreeViewGeometry, AChainOfOneHundredThousandIsPaintedMeasuredAndHitTested) {
  SgmlDoc* doc = Build("<X></X>");
  ElemNode* node = doc->Root();
  constexpr int kDepth = 100000;
  for (int i = 1; i < kDepth; ++i) {
    ElemNode* child = ElemNode::Make(doc->GetArena(), node->Type(), 0);
    node->AppendChild(child);
    node = child;
  }
  view_ = new TreeView(&surface_, doc);
  EXPECT_EQ(view_->TreeWidth(), kDepth * 36 + 10);
  EXPECT_EQ(view_->TreeHeight(), 24 + 10);
  device_.ClearLogs();
  view_->OnPaint();
  EXPECT_FALSE(device_.Log().empty());
  view_->ShowElement(node);
  EXPECT_EQ(view_->Selected(), node);
  EXPECT_EQ(view_->ScrollX(), (kDepth - 1) * 36 - (200 - 28) / 2);
  view_->OnPaint();
  EXPECT_EQ(view_->NodeAt(5 + (kDepth - 1) * 36 - view_->ScrollX(), 5).element, node);
  // Closing the root closes the whole chain.
  view_->ShowElement(doc->Root());
  view_->OnPaint();
  Click(5 + 3 - view_->ScrollX(), 5 + 3 - view_->ScrollY());
  EXPECT_NE(node->Flags() & kNodeCollapsed, 0);
  EXPECT_EQ(view_->TreeWidth(), 36 + 10);
}

TEST_F(TreeViewGeometry, ADocumentWithoutElementsShowsNothing) {
  auto* doc = new SgmlDoc;
  docs_.push_back(doc);
  view_ = new TreeView(&surface_, doc);
  device_.ClearLogs();
  view_->OnPaint();
  EXPECT_TRUE(device_.Log().empty());
  EXPECT_EQ(view_->NodeAt(5, 5).element, nullptr);
  view_->OnLButtonDown(5, 5, 0);
  view_->OnLButtonUp(5, 5);
  EXPECT_EQ(view_->Selected(), nullptr);
}

// The host's tree view on a headless window, through the exports.
class HostTreeViewTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    doc_ = VmLoadDocText("<A>x<B><C>c</C>b</B>y<D>d</D>z</A>", nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(doc_, 0);
    window_ = MakeWindow(300, 200);
  }
  TreeView* Tree() { return host_->Views().FindTreeView(window_); }
  void Pump() {
    wnd::PumpMessages();
    wnd::UpdateWindow(window_);
  }
  std::string TagName(VmWord tag) {
    std::string name = tag ? VmGetTagName(tag) : "-";
    if (tag) VmUnlockHandle(tag);
    return name;
  }
  VmWord doc_ = 0;
};

TEST_F(HostTreeViewTest, OpensOnAWindowShowingTheTaggedElementAndKeepingTheHostWord) {
  EXPECT_EQ(VmOpenTreeView(window_, 0, 0, 0, 0), 0);
  EXPECT_EQ(Tree(), nullptr);
  // A cursor at the gap before C: the element the gap lies in, B, is shown.
  VmWord tag = VmGetRootTag(doc_);
  ASSERT_EQ(VmTagFirstChild(tag), 1);
  ASSERT_EQ(VmTagNextSibling(tag), 1);
  ASSERT_EQ(VmTagFirstChild(tag), 1);
  ASSERT_EQ(VmTagNextSibling(tag), 1);
  ASSERT_EQ(std::string(VmGetTagName(tag)), "#PNODE");
  EXPECT_EQ(VmOpenTreeView(window_, doc_, tag, 7, VM_VIEW_HOST_VBAR | 0x10000), 1);
  VmUnlockHandle(tag);
  TreeView* tree = Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(std::string(tree->Selected()->TypeNameText()), "B");
  EXPECT_EQ(static_cast<HostTreeView*>(tree)->Mode(), 7);
  EXPECT_EQ(VmGetViewFlags(window_), VM_VIEW_HOST_VBAR | 0x10000);
  EXPECT_EQ(VmGetViewKind(window_), 4);
  EXPECT_EQ(host_->Views().TreeViews(), std::vector<TreeView*>{tree});
  EXPECT_EQ(VmGetViewDoc(window_), doc_);
  VmUnlockHandle(doc_);
  Pump();
  EXPECT_EQ(VmCloseView(window_), 1);
  EXPECT_EQ(Tree(), nullptr);
}

TEST_F(HostTreeViewTest, TagAtPointAnswersTheBoxUnderThePoint) {
  ASSERT_EQ(VmOpenTreeView(window_, doc_, 0, 0, 0), 1);
  Pump();
  TreeView* tree = Tree();
  const int column = tree->BoxWidth() + 8;
  EXPECT_EQ(TagName(VmTagAtPoint(window_, 5 + 2, 5 + 2)), "A");
  EXPECT_EQ(TagName(VmTagAtPoint(window_, 5 + column + tree->BoxHeight() + 3, 5 + 2)), "B");
  EXPECT_EQ(TagName(VmTagAtPoint(window_, 5 + column, 5 + tree->BoxHeight() + 8)), "D");
  EXPECT_EQ(TagName(VmTagAtPoint(window_, 290, 190)), "-");
  EXPECT_EQ(TagName(VmTagAtPoint(window_, 5, int64_t{1} << 40)), "-");
}

TEST_F(HostTreeViewTest, SelectingShowsTheRangeAndSurvivesAHostThatClosesTheWindow) {
  ASSERT_EQ(VmOpenTreeView(window_, doc_, 0, 0, 0), 1);
  Pump();
  TreeView* tree = Tree();
  const int nameX = 5 + tree->BoxWidth() + 8 + tree->BoxHeight() + 3;
  // The range of B shown on the window's behalf, from B; the host closes the window meanwhile.
  std::vector<std::string> shown;
  engine_.Listen(VM_EV_SHOW_PLACE, [&](const RecordedEvent& event) -> VmWord {
    const auto* record = reinterpret_cast<const VmShowPlaceRecord*>(event.b);
    shown.push_back(std::string(record->origin ? VmGetTagName(record->origin) : "-") + " " +
                    std::to_string(record->position) + "+" + std::to_string(record->length));
    VmCloseView(window_);
    return 0;
  }, window_);
  const intptr_t point = (5 + 4) << 16 | nameX;
  Send(wnd::kWmLButtonDown, wnd::kMkLButton, point);
  Send(wnd::kWmLButtonUp, 0, point);
  // "<A>x<B><C>c</C>b</B>y...": B covers "cb".
  EXPECT_EQ(shown, std::vector<std::string>{"B 1+2"});
  EXPECT_EQ(Tree(), nullptr);
  Pump();
}

}  // namespace
}  // namespace vm::test
