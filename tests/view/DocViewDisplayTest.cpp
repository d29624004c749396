// The document view's display: what replacing it does to the history, the kept-documents cache,
// the display's uses, the view list and the bars, and how a view follows a display formatted
// again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "api/Vellumat.h"
#include "context/DocCache.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/NavHistory.h"
#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "layout/DocDisplay.h"
#include "search/RangeList.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "view/DocView.h"
#include "view/ViewList.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"

namespace vm::test {
namespace {

using namespace wnd;

// A display that is never formatted: it answers the node of an element as the test sets it and
// writes down its deletion.
class TestDisplay : public DocDisplay {
 public:
  // Takes an optional start element for a display of only part of the document; without one it
  // stands for the whole document.
  TestDisplay(SgmlDoc* document, std::vector<std::string>& log, ElemNode* start = nullptr)
      : DocDisplay(document, nullptr, 0, start), log_(log) {}
  // Puts the moment of deletion among the view's own entries, so a test can check the order of
  // both.
  ~TestDisplay() override { log_.push_back("display gone"); }
  DisplayNode* FindNodeOfElement(ElemNode* element) override {
    asked = element;
    return successor;
  }
  // The type is qualified because inside this class the method's name hides it.
  vm::Palette* Palette() override { return &palette; }

  // The answer FindNodeOfElement will give; null plays an element that has no node after a
  // reformat.
  DisplayNode* successor = nullptr;
  ElemNode* asked = nullptr;
  vm::Palette palette;

 private:
  std::vector<std::string>& log_;
};

// Writes the view's notifications to the log and does nothing else, so a Relayout here lays out no
// lines and the order of the calls can be compared as text.
class DisplayView : public DocView {
 public:
  DisplayView(ViewSurface* surface, DisplayNode* display, uint16_t flags, std::vector<std::string>& log)
      : DocView(surface, display, flags), log_(log) {}
  void Relayout() override { log_.push_back("relayout"); }
  void OnSelectionChanged() override { log_.push_back("selection"); }
  void OnDisplayChanged() override { log_.push_back("changed"); }
  // Sets the view's flags and the surface's bars together, as a layout too big for the window
  // would leave them; either alone would not show that both are undone.
  void ShowBothBars() {
    SetViewBits(kHBarShown | kVBarShown, true);
    Surface()->ShowHScroll();
    Surface()->SetHScroll(0, 10, 100);
    Surface()->ShowVScroll();
    Surface()->SetVScroll(0, 10, 100);
  }

 private:
  std::vector<std::string>& log_;
};

class DocViewDisplayTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    a_ = Load("<NOTE><P>a</P></NOTE>");
    b_ = Load("<NOTE><P>b</P></NOTE>");
  }
  // Goes through the public loading call and turns the handle it returns back into the document,
  // so the document is registered with the engine like a host's own.
  SgmlDoc* Load(const char* text) {
    VmWord handle = VmLoadDocText(text, nullptr, nullptr, 0, nullptr, 0);
    return host_->Handles().LookupDocHandle(HandleFromWord(handle));
  }
  // Overwrites window_ and record_ on each call. A test with several views must save the earlier
  // window's handle first if it wants to destroy that window.
  DisplayView* NewView(DisplayNode* display, uint16_t flags = 0) {
    window_ = MakeWindow(200, 100);
    record_ = Attach(window_, 0x2A);
    record_->ApplyScrollStyle(0);
    return new DisplayView(record_, display, flags, log_);
  }
  bool Cached(SgmlDoc* document) { return host_->GetDocCache()->Find(document->Entity()) != nullptr; }
  // Drops both documents, so that no row finds what the one before it left.
  void EmptyCache() {
    for (SgmlDoc* document : {a_, b_}) host_->GetDocCache()->Drop(document->Entity());
  }

  SgmlDoc* a_ = nullptr;
  SgmlDoc* b_ = nullptr;
};

// A document enters the cache when the last view of the whole of it turns away. It stays out while
// the view itself or another view still shows it from the root; a view that starts at a lower
// element does not count.
TEST_F(DocViewDisplayTest, TheOnlyViewOfADocumentLeavesItInTheCache) {
  enum class Next { kNone, kSameDocument, kOtherDocument };
  enum class Other { kNone, kAtRoot, kBelowRoot };
  struct Case {
    const char* name;
    Next next;
    Other other;
    // How many documents the cache may keep; with 0 it keeps none, so even a document left by its
    // only view is not found.
    int32_t capacity;
    bool cached;
  } cases[] = {
      {"shows nothing", Next::kNone, Other::kNone, 4, true},
      {"shows another document", Next::kOtherDocument, Other::kNone, 4, true},
      {"shows the same document", Next::kSameDocument, Other::kNone, 4, false},
      {"another view at the root", Next::kOtherDocument, Other::kAtRoot, 4, false},
      {"another view below the root", Next::kOtherDocument, Other::kBelowRoot, 4, true},
      {"no cache", Next::kNone, Other::kNone, 0, false},
  };
  for (const Case& c : cases) {
    host_->SetDocCacheCapacity(c.capacity);
    DisplayView* view = NewView(new TestDisplay(a_, log_));
    // Copied now, because a second NewView replaces window_.
    std::vector<WindowHandle> windows{window_};
    if (c.other != Other::kNone) {
      // Null means the display starts at the root; the other choice starts at the root's first
      // child.
      ElemNode* start = c.other == Other::kAtRoot ? nullptr : static_cast<ElemNode*>(a_->Root()->FirstChild());
      NewView(new TestDisplay(a_, log_, start));
      windows.push_back(window_);
    }
    // Puts b_ in beforehand, so that showing it can be seen to take it out and not showing it
    // leaves it there.
    host_->GetDocCache()->Remember(b_);
    DisplayNode* next = c.next == Next::kNone            ? nullptr
                        : c.next == Next::kSameDocument ? new TestDisplay(a_, log_)
                                                        : new TestDisplay(b_, log_);
    view->SetDisplay(next, 0, false);
    EXPECT_EQ(Cached(a_), c.cached) << c.name;
    EXPECT_EQ(Cached(b_), c.capacity > 0 && c.next != Next::kOtherDocument)
        << c.name << ": the document shown leaves";
    // The second view was made later, yet the view given a display comes to the front of the list.
    EXPECT_EQ(host_->DocViewList()->First(), view) << c.name;
    for (WindowHandle window : windows) DestroyWindow(window);
    // Has to follow the windows' destruction, since a view that goes away may put its document
    // into the cache again.
    EmptyCache();
  }
  host_->GetDocCache()->Remember(a_);
  NewView(new TestDisplay(a_, log_));
  EXPECT_FALSE(Cached(a_)) << "a new view takes its document out";
}

TEST_F(DocViewDisplayTest, TheHistoryGetsThePlaceLeftWhenTheViewRecordsIt) {
  NavHistory* history = host_->GetNavHistory();
  ASSERT_NE(history, nullptr);
  for (uint16_t flags : {uint16_t{0}, DocView::kRecordsHistory}) {
    // The history is shared by both passes, so each compares with the count it started from.
    const int32_t before = history->Count();
    DisplayView* view = NewView(nullptr, flags);
    // The view showed nothing before, so there is no place to record yet.
    view->SetDisplay(new TestDisplay(a_, log_), 7, false);
    EXPECT_EQ(history->Count(), before) << "nothing was left";
    // Leaves a_ at position 7. The entry must hold that old place and a_'s entity, not the new
    // position 3.
    view->SetDisplay(new TestDisplay(b_, log_), 3, false);
    EXPECT_EQ(view->TopPos(), 3);
    if (!(flags & DocView::kRecordsHistory)) {
      EXPECT_EQ(history->Count(), before);
      continue;
    }
    ASSERT_EQ(history->Count(), before + 1);
    EXPECT_EQ(history->Newest()->Id(), a_->Entity());
    EXPECT_EQ(history->Newest()->Position(), 7);
  }
}

TEST_F(DocViewDisplayTest, ANewDisplayReplacesTheOldOnesUseAndBackground) {
  auto* first = new TestDisplay(a_, log_);
  // Dark blue, set before the view is made, so the view has to read it on creation and not only
  // when a display is replaced.
  first->SetPageColor(Atom::Intern(EngineNameTable(), "#000080").Get());
  DisplayView* view = NewView(first);
  EXPECT_TRUE(view->Device()->Dark()) << "the page colour is the background from the start";
  // A newer view in front, so that the first one has to move for the later check on the list to
  // hold.
  DisplayView* front = NewView(nullptr);
  ASSERT_EQ(host_->DocViewList()->First(), front);
  EXPECT_EQ(view->RootElement(), a_->Root());
  // Gives the view a current element to lose; the new display must not keep one that belongs to
  // the old document.
  view->SetCurrentElement(a_->Root());

  auto* second = new TestDisplay(b_, log_);
  second->SetPageColor(Atom::Intern(EngineNameTable(), "#c0c0c0").Get());
  second->palette.colors = {{255, 0, 0}, {0, 255, 0}};
  // Empties the log of what the set-up wrote, so the next reading holds this replacement alone.
  TakeLog();
  view->SetDisplay(second, 5, true);
  // The old display goes before the new one is laid out. Its only use was the view's, so giving
  // that up deletes it.
  EXPECT_EQ(TakeLog(), "display gone; relayout; changed") << "no selection to lose";
  EXPECT_EQ(second->UseCount(), 1u) << "the caller's use passed to the view";
  EXPECT_EQ(host_->DocViewList()->First(), view);
  EXPECT_EQ(view->Document(), b_);
  EXPECT_EQ(view->RootDisplay(), second);
  EXPECT_EQ(view->RootElement(), b_->Root());
  EXPECT_EQ(view->CurrentElement(), nullptr);
  EXPECT_FALSE(view->Device()->Dark()) << "the new page colour replaced the old";
  EXPECT_NE(view->BackgroundColor(), nullptr);
  EXPECT_EQ(view->DisplayColors(), second->palette.colors);

  // Marks a range so there is a selection to clear; this time "selection" appears in the log.
  RangeListAdd(static_cast<RangeList&>(view->Marks()), 0, 1);
  view->SetDisplay(nullptr, 0, true);
  // No relayout although the last argument was true, for with no display there is nothing to lay
  // out.
  EXPECT_EQ(TakeLog(), "display gone; selection; changed");
  EXPECT_TRUE(view->Marks().IsEmpty());
  EXPECT_EQ(view->BackgroundColor(), nullptr);
  EXPECT_EQ(view->Document(), nullptr);
  EXPECT_TRUE(view->DisplayColors().empty());
}

TEST_F(DocViewDisplayTest, ShowingNothingHidesBothBarsAndRepaints) {
  DisplayView* view = NewView(new TestDisplay(a_, log_));
  view->ShowBothBars();
  for (int bar : {kSbHorz, kSbVert}) ASSERT_TRUE(GetScrollBarState(window_, bar)->shown);
  // Clears the pending update of the new window. Only then does the update rectangle found at the
  // end prove that SetDisplay asked for a repaint.
  ValidateRect(window_);
  view->SetDisplay(nullptr, 0, true);
  for (int bar : {kSbHorz, kSbVert}) EXPECT_FALSE(GetScrollBarState(window_, bar)->shown) << bar;
  EXPECT_EQ(view->Flags() & (DocView::kHBarShown | DocView::kVBarShown), 0);
  gdi::RECT update{};
  EXPECT_TRUE(GetUpdateRect(window_, &update));
}

TEST_F(DocViewDisplayTest, AViewHoldsTheRootWhileTheDisplayIsMadeAgain) {
  auto* root = new TestDisplay(a_, log_);
  auto* element = static_cast<ElemNode*>(a_->Root()->FirstChild());
  auto* node = new DisplayNode(element);
  root->AppendChild(node);
  // The use the view will take over. A use of a node counts on its root, so the root stands at 2:
  // the test's own and this one.
  node->AddRef();
  DisplayView* view = NewView(node);
  EXPECT_EQ(root->UseCount(), 2u);
  // Keeps the view alive after its window is destroyed, so that it can still be asked for its
  // display.
  view->AddRef();

  // Moves the view's use from the node to the root. The old node can then be deleted while the
  // root stays, and the count remains 2.
  view->ReleaseDisplay();
  EXPECT_EQ(view->Display(), root);
  EXPECT_EQ(root->UseCount(), 2u);
  root->Clear(0);  // the old node goes, as in a reformat
  // A new node for the same element: the view must find it by the element it remembers, as the old
  // node no longer exists.
  auto* successor = new DisplayNode(element);
  root->AppendChild(successor);
  root->successor = successor;
  // Set so that the rebinding can be seen to clear it.
  view->SetCurrentElement(element);
  TakeLog();

  view->RebindDisplay();
  EXPECT_EQ(root->asked, element);
  EXPECT_EQ(view->Display(), successor);
  EXPECT_EQ(view->CurrentElement(), nullptr);
  EXPECT_EQ(root->UseCount(), 2u);
  EXPECT_EQ(TakeLog(), "relayout; changed");

  // A successor the display cannot find leaves the view without one.
  view->ReleaseDisplay();
  root->successor = nullptr;
  view->RebindDisplay();
  EXPECT_EQ(view->Display(), nullptr);
  // The view gave up its use of the root, so the test's own is the last; the log shows no
  // relayout.
  EXPECT_EQ(root->UseCount(), 1u);
  EXPECT_EQ(TakeLog(), "changed");

  // Losing the device shows nothing: the view's use of the display goes with it.
  view->SetDisplay(root->AddRef(), 0, false);
  DestroyWindow(window_);
  EXPECT_EQ(root->UseCount(), 1u);
  EXPECT_EQ(view->Display(), nullptr);
  view->Release();
  root->Release();
  // One "changed" for the SetDisplay, one for the lost device, and the deletion when the test
  // gives up the last use.
  EXPECT_EQ(TakeLog(), "changed; changed; display gone");
}

// A display deleted while shown (a document unloaded under its views) must not be released by
// the view later, when its device goes.
TEST_F(DocViewDisplayTest, AViewForgetsADisplayDeletedUnderIt) {
  auto* display = new TestDisplay(a_, log_);
  DisplayView* view = NewView(display);
  view->AddRef();
  // Deleted directly, with the view's use still outstanding, as happens when a document is
  // unloaded.
  delete display;
  EXPECT_EQ(view->Display(), nullptr);
  EXPECT_EQ(view->RootElement(), nullptr);
  // Without a display the view also leaves the front of the view list.
  EXPECT_NE(host_->DocViewList()->First(), view);
  DestroyWindow(window_);
  EXPECT_EQ(view->Device(), nullptr);
  view->Release();
}

}  // namespace
}  // namespace vm::test
