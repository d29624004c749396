// The tree cursor: walks in document order both ways, the sibling moves and their refusals,
// structured text, and HTAG equality through the export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "support/DocBuilder.h"
#include "support/TestContext.h"
#include "support/TestEngine.h"
#include "web/TagCursor.h"
#include "web/TreeCursor.h"

namespace vm {
namespace {

// A: [0,6), B [1,1), C [2,5), F [2,4), G [3,4).
constexpr const char* kWalkDoc = "<A>x<B></B>y<C><F>u<G>g</G></F>w</C>z</A>";

// "NAME" on a node; "gap[s,e)<PREV" on a gap, with its previous sibling when it has one.
std::string Place(const TreeCursor& cursor) {
  if (!cursor.OnGap()) return cursor.NodeName();
  int64_t start = 0;
  int64_t end = 0;
  cursor.GetRange(start, end);
  std::string text = "gap[" + std::to_string(start) + "," + std::to_string(end) + ")";
  if (cursor.Previous()) text += std::string("<") + cursor.Previous()->TypeNameText();
  return text;
}

// The four links and the document, for checking that a refused move changed nothing.
std::vector<const void*> Links(const TreeCursor& cursor) {
  return {cursor.Document(), cursor.Parent(), cursor.Previous(), cursor.Next(), cursor.Current()};
}

class TreeCursorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (SgmlDoc* doc : docs_) doc->Release();
    dtd_->Release();
  }
  SgmlDoc* Build(const char* description) {
    auto* doc = new SgmlDoc;
    docs_.push_back(doc);
    test::BuildDoc(*dtd_, *doc, description);
    return doc;
  }
  // Applies moves by letter from the root: d down, u up, n next, p prev, N and P next and prev
  // in the document, L last descendant, F and S first and last sibling.
  static bool Apply(TreeCursor& cursor, char move) {
    switch (move) {
      case 'd': return cursor.MoveDown();
      case 'u': return cursor.MoveUp();
      case 'n': return cursor.MoveNext();
      case 'p': return cursor.MovePrev();
      case 'N': return cursor.MoveNextInDocument();
      case 'P': return cursor.MovePrevInDocument();
      case 'L': cursor.MoveLastDescendant(); return true;
      case 'F': cursor.MoveFirstSibling(); return true;
      case 'S': cursor.MoveLastSibling(); return true;
    }
    ADD_FAILURE() << "no move " << move;
    return false;
  }

  test::TestContext context_{"/tmp", "/home/engine/"};
  Dtd* dtd_ = new Dtd;
  std::vector<SgmlDoc*> docs_;
};

const std::vector<std::string> kForward = {
    "A",          "gap[0,1)",   "B", "gap[1,2)<B", "C",         "F",
    "gap[2,3)",   "G",          "gap[4,5)<F",    "gap[5,6)<C"};

TEST_F(TreeCursorTest, TheForwardWalkVisitsEveryNodeAndGapThenStays) {
  TreeCursor cursor(Build(kWalkDoc), nullptr);
  std::vector<std::string> seen = {Place(cursor)};
  while (cursor.MoveNextInDocument()) seen.push_back(Place(cursor));
  EXPECT_EQ(seen, kForward);
  EXPECT_EQ(Place(cursor), "gap[5,6)<C") << "a refused move stays";
}

// The backward walk is the exact mirror, which needs the true last place inside a node: the
// last child's parent alone would skip the trailing gaps [4,5) and [5,6).
TEST_F(TreeCursorTest, TheBackwardWalkIsTheMirrorOfTheForwardWalk) {
  TreeCursor cursor(Build(kWalkDoc), nullptr);
  cursor.MoveLastDescendant();
  EXPECT_EQ(Place(cursor), "gap[5,6)<C");
  std::vector<std::string> seen = {Place(cursor)};
  while (cursor.MovePrevInDocument()) seen.push_back(Place(cursor));
  EXPECT_EQ(seen, std::vector<std::string>(kForward.rbegin(), kForward.rend()));
}

TEST_F(TreeCursorTest, MovesLandWhereTheTreeSaysOrChangeNothing) {
  struct Case {
    const char* what;
    const char* doc;
    const char* before;  // moves from the root that set the cursor up
    char move;
    bool moved;
    const char* place;
  } cases[] = {
      {"down to the leading gap", "<A>x<B></B>y</A>", "", 'd', true, "gap[0,1)"},
      {"next from an empty element to its trailing gap", "<A>x<B></B>y</A>", "dn", 'n', true,
       "gap[1,2)<B"},
      {"next from the last gap", "<A>x<B></B>y</A>", "dnn", 'n', false, "gap[1,2)<B"},
      {"no gap between touching siblings", "<A><B>p</B><C>q</C></A>", "d", 'n', true, "C"},
      {"down onto a first child without text before it", "<A><B>p</B>q</A>", "", 'd', true,
       "B"},
      {"prev from the first position", "<A>x<B></B></A>", "d", 'p', false, "gap[0,1)"},
      {"prev to the gap before a node", "<A>x<B></B></A>", "dn", 'p', true, "gap[0,1)"},
      {"prev from a first child without text before it", "<A><B>p</B></A>", "d", 'p', false,
       "B"},
      {"up at the root", "<A>x</A>", "", 'u', false, "A"},
      {"down on a leaf", "<A>x</A>", "", 'd', false, "A"},
      {"down on a gap", "<A>x<B></B></A>", "d", 'd', false, "gap[0,1)"},
      {"up from a gap to its parent", "<A><B>p<C></C></B></A>", "dd", 'u', true, "B"},
      {"next in the document from an element's trailing gap to the gap after it",
       "<R><E><I></I>m</E>t<F></F></R>", "ddn", 'N', true, "gap[1,2)<E"},
      {"first sibling is the leading gap", "<A>x<B></B>y</A>", "dnn", 'F', true, "gap[0,1)"},
      {"last sibling is the trailing gap", "<A>x<B></B>y</A>", "d", 'S', true, "gap[1,2)<B"},
      {"last sibling without a trailing gap", "<A>x<B></B></A>", "d", 'S', true, "B"},
      {"last descendant of a leaf does nothing", "<A><B>p</B></A>", "d", 'L', true, "B"},
      {"last descendant on a gap does nothing", "<A>x<B>p</B></A>", "d", 'L', true,
       "gap[0,1)"},
      {"last descendant through nested last children", "<A><B><C>c</C></B></A>", "", 'L', true,
       "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeCursor cursor(Build(c.doc), nullptr);
    for (const char* m = c.before; *m; ++m) ASSERT_TRUE(Apply(cursor, *m)) << *m;
    std::vector<const void*> links = Links(cursor);
    EXPECT_EQ(Apply(cursor, c.move), c.moved);
    EXPECT_EQ(Place(cursor), c.place);
    if (!c.moved) {
      EXPECT_EQ(Links(cursor), links) << "an impossible move changes nothing";
    }
  }
}

TEST_F(TreeCursorTest, GapsAnswerAsTextAndNodesAsElements) {
  SgmlDoc* doc = Build("<A N=v>x<B></B></A>");
  TreeCursor cursor(doc, nullptr);
  EXPECT_STREQ(cursor.NodeName(), "A");
  EXPECT_EQ(cursor.AttrCount(), 1);
  EXPECT_STREQ(cursor.AttrName(0), "N");
  EXPECT_EQ(cursor.AttrName(1), nullptr);
  EXPECT_STREQ(cursor.AttrValue("n"), "v");
  TreeCursor root(cursor);
  ASSERT_TRUE(cursor.MoveDown());
  EXPECT_STREQ(cursor.NodeName(), "#PNODE");
  EXPECT_EQ(cursor.AttrCount(), 0);
  EXPECT_EQ(cursor.AttrValue("N"), nullptr);
  EXPECT_TRUE(cursor.IsInside(root));
  EXPECT_FALSE(root.IsInside(cursor)) << "a gap is nobody's ancestor";
  TreeCursor gap(cursor);
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_FALSE(cursor.IsInside(gap));
  // Assign copies a place only within one document.
  TreeCursor other(Build("<Z>z</Z>"), nullptr);
  other.Assign(cursor);
  EXPECT_STREQ(other.NodeName(), "Z");
  root.Assign(cursor);
  EXPECT_TRUE(root.SamePlace(cursor));
}

class StructuredTextTest : public TreeCursorTest {
 protected:
  // An element holding "a", a reference to the data entity abc and "b".
  SgmlDoc* BuildWithReference() {
    auto* doc = new SgmlDoc;
    docs_.push_back(doc);
    Notation* gif = dtd_->AddNotation(MakeCounted<Notation>("GIF"));
    auto* entity = new ExternalEntity(nullptr, nullptr, "abc", "abc.gif", nullptr,
                                      kExtGeneralEntity);
    entity->SetType(kReservedNdata);
    entity->SetNotation(gif);
    doc->AddEntity(entity);
    test::BuildDoc(*dtd_, *doc, "<P>a{ENT:abc}b</P>");
    return doc;
  }
};

// A reference covers one placeholder byte in the text, so its raw length is 1.
TEST_F(StructuredTextTest, AReferenceIsWrittenByNameAndCutAtTheRoomLeft) {
  TreeCursor cursor(BuildWithReference(), nullptr);
  EXPECT_EQ(cursor.TextLength(false), 7);
  EXPECT_EQ(cursor.TextLength(true), 3);
  struct Case {
    int64_t size;
    const char* text;  // none: nothing written
  } cases[] = {{100, "a&abc;b"}, {4, "a&a"}, {1, ""}, {0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[101];
    std::memset(buffer, '#', sizeof buffer);
    int64_t written = cursor.CopyText(false, buffer, c.size);
    if (!c.text) {
      EXPECT_EQ(written, 0);
      EXPECT_EQ(buffer[0], '#') << "size 0 writes nothing";
      continue;
    }
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(written, static_cast<int64_t>(std::strlen(c.text)));
    EXPECT_EQ(buffer[std::strlen(c.text) + 1], '#');
  }
  char raw[8];
  EXPECT_EQ(cursor.CopyText(true, raw, sizeof raw), 3);
  EXPECT_EQ(std::string(raw, 3), std::string("a", 1) + raw[1] + "b");
}

TEST_F(StructuredTextTest, AnEmptyElementHasNoTextAndAGapCopiesItsRange) {
  TreeCursor cursor(Build("<A>xy<B></B>z</A>"), nullptr);
  EXPECT_EQ(cursor.TextLength(false), 3);
  ASSERT_TRUE(cursor.MoveDown());
  char buffer[8];
  EXPECT_EQ(cursor.CopyText(false, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "xy");
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(cursor.TextLength(false), 0);
}

// Walking by links, not recursion: the default stack holds under the sanitizers.
TEST_F(StructuredTextTest, AVeryDeepChainGivesItsStructuredLength) {
  constexpr int kDepth = 100000;
  std::string description;
  for (int i = 0; i < kDepth; ++i) description += "<E>";
  description += "xy";
  for (int i = 0; i < kDepth; ++i) description += "</E>";
  TreeCursor cursor(Build(description.c_str()), nullptr);
  EXPECT_EQ(cursor.TextLength(false), 2);
  cursor.MoveLastDescendant();
  EXPECT_EQ(cursor.TextLength(true), 2);
}

TEST(TagHandles, TwoRootCursorsAreEqualUntilOneMoves) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  Dtd* dtd = new Dtd;
  CountedRef<SgmlDoc> doc = MakeCounted<SgmlDoc>();
  test::BuildDoc(*dtd, *doc, "<A><B>b</B></A>");
  HandleRegistry& handles = engine.Context()->Handles();
  uint32_t first = handles.RegisterTag(doc.Get(), nullptr);
  uint32_t second = handles.RegisterTag(doc.Get(), doc->Root());
  EXPECT_NE(first, second);
  EXPECT_EQ(VmHandlesEqual(first, second), 1);
  ASSERT_TRUE(handles.LookupTagHandle(second)->MoveDown());
  EXPECT_EQ(VmHandlesEqual(first, second), 0);
  // A copy of a cursor is a new handle at the same place.
  uint32_t copy = handles.RegisterTag(*handles.LookupTagHandle(second));
  EXPECT_NE(copy, second);
  EXPECT_EQ(VmHandlesEqual(copy, second), 1);
  handles.RemoveDocumentHandles(doc.Get());
  EXPECT_EQ(doc->UseCount(), 1u);
  doc = nullptr;
  dtd->Release();
}

}  // namespace
}  // namespace vm
