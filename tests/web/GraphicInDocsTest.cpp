// A graphic entity found where a formatted view shows it inline: the view goes to its reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/Entity.h"
#include "layout/OutputDevice.h"
#include "sgml/model/SgmlDoc.h"
#include "support/HookedWindows.h"
#include "support/TestEngine.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "web/GraphicInDocs.h"
#include "web/WebHost.h"

namespace vm {
namespace {

// Long text before the reference to "pic"; "unused" is declared and never referred to.
std::string PictureDoc(const char* name) {
  std::string text = std::string("<!DOCTYPE ") + name +
                     " [<!ELEMENT " + name + " - - (#PCDATA)><!NOTATION gif SYSTEM \"gif\">"
                     "<!ENTITY pic SYSTEM \"pic.gif\" NDATA gif>"
                     "<!ENTITY unused SYSTEM \"unused.gif\" NDATA gif>]><" + name + ">";
  for (int i = 0; i < 200; ++i) text += "words before the picture ";
  return text + "&pic; after</" + name + ">";
}

TEST(GraphicInDocsTest, AViewShowingTheReferenceGoesToIt) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  test::HookedWindows windows;
  VmWord shown = VmLoadDocText(PictureDoc("D").c_str(), nullptr, nullptr, 0, nullptr, 0);
  VmWord unshown = VmLoadDocText(PictureDoc("U").c_str(), nullptr, nullptr, 0, nullptr, 0);
  ASSERT_TRUE(shown && unshown);
  HandleRegistry& handles = engine.Context()->Handles();
  SgmlDoc* doc = handles.LookupDocHandle(HandleFromWord(shown));
  SgmlDoc* other = handles.LookupDocHandle(HandleFromWord(unshown));
  ExtId* pic = doc->FindEntity("pic")->GetExtId();
  // Without a formatted display nothing shows it, not even the same entity of another document.
  EXPECT_EQ(ShowGraphicInDocs(other->FindEntity("pic")->GetExtId()), 0);

  const VmWord window = windows.Make(200, 100);
  ASSERT_EQ(VmOpenDocView(window, shown, 0, 0, 0, 0, 0, 0), 1);
  DocView* view = engine.Context()->Views().FindDocView(window);
  ASSERT_NE(view, nullptr);
  const TextMark* reference = doc->Marks().First();
  while (reference && reference->Kind() != TextMark::kEntityRef) reference = reference->NextMark();
  ASSERT_NE(reference, nullptr);
  const auto at = static_cast<int32_t>(reference->Position());
  ASSERT_NE(view->FirstVisiblePos(), at);

  EXPECT_EQ(ShowGraphicInDocs(doc->FindEntity("unused")->GetExtId()), 0);
  EXPECT_EQ(ShowGraphicInDocs(nullptr), 0);
  // The other document's entity is the same external entity: the view of this one shows it.
  EXPECT_EQ(ShowGraphicInDocs(other->FindEntity("pic")->GetExtId()), 1);
  EXPECT_EQ(view->FirstVisiblePos(), at);
  view->GotoPos(0);
  ASSERT_NE(view->FirstVisiblePos(), at);
  EXPECT_EQ(ShowGraphicInDocs(pic), 1);
  EXPECT_EQ(view->FirstVisiblePos(), at);

  // A link target on a region of the picture: highlighted where the view shows it, unless a zoom
  // asks for a view of its own (none opens here: nothing is shown).
  view->GotoPos(0);
  WebHost* host = CurrentWebHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->ShowGraphicLocation(nullptr, doc, nullptr, pic, GraphicRegion{10, 20, 30, 40, 0}), 1);
  EXPECT_EQ(view->FirstVisiblePos(), at);
  ASSERT_NE(view->HilitedRegion(), nullptr);
  EXPECT_EQ(view->HilitedRegion()->Rect().w, 30);
  EXPECT_EQ(view->HiliteEntity(), pic);
  view->ClearHilite();
  view->GotoPos(0);
  EXPECT_EQ(host->ShowGraphicLocation(nullptr, doc, nullptr, pic, GraphicRegion{10, 20, 30, 40, 256}), 0);
  EXPECT_EQ(view->HilitedRegion(), nullptr);
  // Only the source document is searched when one is given.
  EXPECT_EQ(host->ShowGraphicLocation(nullptr, other, nullptr, pic, GraphicRegion{10, 20, 30, 40, 0}), 0);
  windows.DestroyAll();
}

// A link target on a region of a picture shown inline: the view goes to the picture's line and
// scrolls the region itself into the window. The picture (a placeholder frame: its file is
// missing) is wider and taller than the window.
TEST(GraphicInDocsTest, ARegionOfAnInlinePictureIsScrolledIntoTheWindow) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  test::HookedWindows windows;
  VmWord hdoc = VmLoadDocText(PictureDoc("D").c_str(), nullptr, nullptr, 0, nullptr, 0);
  ASSERT_NE(hdoc, 0);
  SgmlDoc* doc = engine.Context()->Handles().LookupDocHandle(HandleFromWord(hdoc));
  ExtId* pic = doc->FindEntity("pic")->GetExtId();
  const VmWord window = windows.Make(100, 30);
  ASSERT_EQ(VmOpenDocView(window, hdoc, 0, 0, 0, 0, 0, 0), 1);
  DocView* view = engine.Context()->Views().FindDocView(window);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(ShowGraphicInDocs(pic), 1);
  const int32_t at = view->FirstVisiblePos();
  const std::optional<ItemPlace> picture = view->ItemPlaceAt(at);
  ASSERT_TRUE(picture);
  const int width = view->Device()->Width();
  const int height = view->Device()->Height();
  ASSERT_EQ(picture->left, 0);
  ASSERT_EQ(picture->top, 0);
  ASSERT_GT(picture->width, 2 * width);
  ASSERT_GT(picture->height, 2 * height);

  enum Expect { kStill, kBottomAtBottom, kTopAtTop, kRightAtRight, kCentred, kLeftAtLeft };
  struct Case {
    const char* what;
    GraphicRegion region;
    int scrolledX;  // the view's sideways scroll before
    Expect expect;
  } cases[] = {
      {"inside the window", {0, 0, 256, 256, 0}, 0, kStill},
      {"the lower quarter", {0, 1536, 256, 512, 0}, 0, kBottomAtBottom},
      {"the lower half, taller than the window", {0, 1024, 256, 1024, 0}, 0, kTopAtTop},
      {"the whole height", {0, 0, 256, 2048, 0}, 0, kStill},
      {"the right edge", {1792, 0, 256, 256, 0}, 0, kRightAtRight},
      {"wider than the window", {0, 0, 2048, 256, 0}, 0, kCentred},
      {"left of the visible part", {0, 0, 256, 256, 0}, 60, kLeftAtLeft},
  };
  WebHost* host = CurrentWebHost();
  ASSERT_NE(host, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->ClearHilite();
    view->GotoPos(0);
    view->SetScrollX(c.scrolledX, false);
    ASSERT_EQ(host->ShowGraphicLocation(nullptr, doc, nullptr, pic, c.region), 1);
    EXPECT_EQ(view->FirstVisiblePos(), at);
    ASSERT_NE(view->HilitedRegion(), nullptr);
    const std::optional<ItemPlace> place = view->ItemPlaceAt(at);
    ASSERT_TRUE(place);
    const auto across = [](int origin, int extent, int32_t units) { return origin + extent * units / 2048; };
    const int left = across(place->left, place->width, c.region.x);
    const int right = across(place->left, place->width, c.region.x + c.region.w);
    const int top = across(place->top, place->height, c.region.y);
    const int bottom = across(place->top, place->height, c.region.y + c.region.h);
    switch (c.expect) {
      case kStill:
        EXPECT_EQ(place->left, 0);
        EXPECT_EQ(place->top, 0);
        break;
      case kBottomAtBottom:
        EXPECT_EQ(bottom, height);
        EXPECT_GT(top, 0);
        break;
      case kTopAtTop:
        EXPECT_EQ(top, 0);
        EXPECT_GT(bottom, height);
        break;
      case kRightAtRight:
        EXPECT_EQ(right, width);
        EXPECT_EQ(place->top, 0);
        break;
      case kCentred:
        EXPECT_LE(std::abs(left + right - width), 1) << left << " " << right;
        break;
      case kLeftAtLeft:
        EXPECT_EQ(left, 0);
        break;
    }
  }
  windows.DestroyAll();
}

}  // namespace
}  // namespace vm
