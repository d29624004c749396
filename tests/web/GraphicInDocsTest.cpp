// A graphic entity found where a formatted view shows it inline: the view goes to its reference.
#include <gtest/gtest.h>

#include <string>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/Entity.h"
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

}  // namespace
}  // namespace vm
