// Extended pointers: each term and axis as a pointer and the ladder of the place it lands on (or
// the message it raises), and ladders of every place of two documents followed back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"
#include "web/LocationLadder.h"
#include "web/TagCursor.h"
#include "web/TeiLink.h"
#include "web/WebHost.h"
#include "web/TeiPointer.h"

namespace vm {
namespace {

// Below the root: 1 the text "lead", 2 S#s1, 3 the second S, 4 the text "tail". The second P of
// s1 holds "x", B, "y" and P#inner; the P elements nest.
constexpr const char* kTeiDoc =
    "<!DOCTYPE D [<!ELEMENT D - - (#PCDATA|S)*><!ELEMENT S - - (P+)>"
    "<!ELEMENT P - - (#PCDATA|P|B)*><!ELEMENT B - - (#PCDATA)>"
    "<!ATTLIST S id ID #IMPLIED role CDATA \"main\">"
    "<!ATTLIST P id ID #IMPLIED n NUMBER #IMPLIED kind (a|b) b>]>"
    "<D>lead<S id=s1><P n=1>one two three four five</P><P kind=a>x<B>b</B>y<P id=inner>deep</P>"
    "</P></S><S role=side><P>z</P></S>tail</D>";

// Deeper nesting, empty elements, adjacent elements without text between them and gaps after
// the last child.
constexpr const char* kSecondDoc =
    "<!DOCTYPE L [<!ELEMENT L - - (I|#PCDATA)*><!ELEMENT I - - (#PCDATA|I|E)*>"
    "<!ELEMENT E - O EMPTY><!ATTLIST I id ID #IMPLIED>]>"
    "<L><I><I>a<E>b<I id=k><I>c</I><I><E></I>d</I></I><I>e</I></I>f<I></I><I>g<I>h</I>i</I></L>";

class TeiPointerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(engine_.Start(), 0); }
  HandleRegistry& Handles() { return engine_.Context()->Handles(); }

  VmWord Load(const char* text) {
    VmWord hdoc = VmLoadDocText(text, nullptr, nullptr, 0, nullptr, 0);
    EXPECT_NE(hdoc, 0);
    return hdoc;
  }
  SgmlDoc* Doc(VmWord hdoc) { return Handles().LookupDocHandle(HandleFromWord(hdoc)); }

  static std::string Ladder(const TreeCursor& cursor) {
    std::string ladder;
    if (cursor.OnGap()) {
      LadderForPosition(ladder, *cursor.Document(), cursor.StartOffset());
    } else {
      LadderWriteStart(ladder, cursor.Current());
    }
    return ladder;
  }

  // The ladder of the landing place, or "fail" and the numbers of the messages shown.
  std::string Evaluate(SgmlDoc* doc, const char* pointer) {
    engine_.ClearRecords();
    TreeCursor cursor(doc, nullptr);
    const bool ok = EvalTeiPointer(cursor, pointer, nullptr, nullptr);
    std::string result = ok ? Ladder(cursor) : "fail";
    for (const auto& message : engine_.Messages()) result += " " + std::to_string(message.number);
    return result;
  }

  test::TestEngine engine_;
};

TEST_F(TeiPointerTest, PointersLandWhereTheirTermsSay) {
  SgmlDoc* doc = Doc(Load(kTeiDoc));
  ASSERT_NE(doc, nullptr);
  const std::string longWord(512, 'x');
  struct Case {
    std::string pointer;
    const char* place;
  } cases[] = {
      {"root", "ROOT"},
      {"  Root  ", "ROOT"},
      {"root child (1)", "ROOT CHILD (1)"},
      {"root child (1 #cdata)", "ROOT CHILD (1)"},
      {"root child (2 #CDATA)", "ROOT CHILD (4)"},
      {"root child (0)", "ROOT CHILD (4)"},
      {"root child (0 S)", "ROOT CHILD (4)"},
      {"root child (x)", "ROOT CHILD (4)"},
      {"root child (1 S)", "ID(S1)"},
      {"root child (2 s)", "ROOT CHILD (3)"},
      {"root child (3 S)", "fail"},
      {"root child (-1 S)", "ROOT CHILD (3)"},
      {"root child (- 2 S)", "ID(S1)"},
      {"root child (+1 S role side)", "ROOT CHILD (3)"},
      {"root child (1 S role MAIN)", "ID(S1)"},
      {"root child (1 * id #implied)", "ROOT CHILD (3)"},
      {"root child (1 S role #implied)", "fail"},
      {"root child (1 * role *)", "ID(S1)"},
      {"root child (1 (s))", "ID(S1)"},
      {"root child (1 (x|s) (r.*) (s.*))", "ROOT CHILD (3)"},
      {"root child (1 S * 'side')", "ROOT CHILD (3)"},
      {"id (s1) child (2)", "ID(S1) CHILD (2)"},
      {"id (S1) child (2) child (1 #cdata)", "ID(S1) CHILD (2) (1)"},
      {"id (s1) child (2) child (2 #cdata)", "ID(S1) CHILD (2) (3)"},
      {"id (s1) child (2) (2)", "ID(S1) CHILD (2) (2)"},
      {"id (nothing)", "fail"},
      {"id (s1) descendant (0 P)", "ID(S1) CHILD (1)"},
      {"id (s1) child (2) descendant (0 P)", "fail"},
      {"id (s1) child (2) descendant (1 P)", "ID(INNER)"},
      {"id (s1) descendant (1 * kind a)", "ID(S1) CHILD (2)"},
      {"id (s1) descendant (1 P n 1)", "ID(S1) CHILD (1)"},
      {"id (s1) descendant (-1 P)", "ID(INNER)"},
      {"root child (1 #cdata) descendant (0)", "fail"},
      {"id (inner) ancestor (-1)", "ROOT"},
      {"root child (4 ) ancestor (-1)", "ROOT"},
      {"id (inner) ancestor (1 S)", "ID(S1)"},
      {"id (inner) ancestor (0 P)", "ID(INNER)"},
      {"id (inner) ancestor (2 P)", "fail"},
      {"id (inner) ancestor (-2)", "ID(S1)"},
      {"id (s1) next (1)", "ROOT CHILD (3)"},
      {"id (s1) previous (1)", "ROOT CHILD (1)"},
      {"id (s1) previous (2)", "fail"},
      {"id (s1) next (-1)", "ROOT CHILD (4)"},
      {"id (s1) previous (-1 S)", "ID(S1)"},
      {"id (s1) next (0 #cdata)", "ROOT CHILD (4)"},
      {"id (inner) preceding (1 B)", "ID(S1) CHILD (2) (2)"},
      {"id (inner) preceding (0 P)", "ID(INNER)"},
      {"id (s1) following (1 P)", "ID(S1) CHILD (1)"},
      {"id (s1) following (2 S)", "fail"},
      {"root following (-1 P)", "ROOT CHILD (3) (1)"},
      {"root preceding (-1 S)", "ID(S1)"},
      {"token (1 2) str (3) root", "ROOT"},
      {"here", "fail"},
      {"ditto", "fail"},
      {"id (s1) child (2) ref", "fail 7"},
      {"root pattern", "fail 7"},
      {"root #foo", "fail 7"},
      {"root @", "fail 7"},
      {"root )", "fail 7"},
      {"id s1", "fail 7"},
      {"id (#cdata)", "fail 7"},
      {"id (" + longWord + ")", "fail 7"},
      {"id ('" + longWord + "')", "fail 7"},
      {"root child", "fail 9"},
      {"root child ()", "fail 9"},
      {"root child (#cdata)", "fail 9"},
      {"root child (1 ([))", "fail 9"},
      {"root child (1 S role)", "fail 8"},
      {"root child (1 S (r[) x)", "fail 8"},
      {"root child (1 S role (m[))", "fail 8"},
      {"root child (1 S role main", "fail 7"},
      {"root child (1 S +)", "fail 7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Evaluate(doc, c.pointer.c_str()), c.place) << c.pointer;
  }
}

// Here and ditto are places handed in; ditto must be on the cursor's document.
TEST_F(TeiPointerTest, HereAndDittoArePlacesOfTheCaller) {
  SgmlDoc* doc = Doc(Load(kTeiDoc));
  SgmlDoc* other = Doc(Load(kSecondDoc));
  ElemNode* inner = doc->FindById("INNER");
  ASSERT_NE(inner, nullptr);
  TreeCursor cursor(doc, nullptr);
  ASSERT_TRUE(EvalTeiPointer(cursor, "here ancestor (1)", inner, nullptr));
  EXPECT_EQ(Ladder(cursor), "ID(S1) CHILD (2)");

  TreeCursor ditto(doc, inner);
  TreeCursor moved(doc, nullptr);
  ASSERT_TRUE(EvalTeiPointer(moved, "ditto previous (1)", nullptr, &ditto));
  EXPECT_EQ(Ladder(moved), "ID(S1) CHILD (2) (3)");
  TreeCursor elsewhere(other, nullptr);
  EXPECT_FALSE(EvalTeiPointer(elsewhere, "ditto", nullptr, &ditto));
  EXPECT_TRUE(engine_.Messages().empty());
}

// A pointer that fails after moving, or raises a syntax error, leaves the HTAG where it was;
// a good one moves it, and one found by pointer starts at the root.
TEST_F(TeiPointerTest, TagExportsMoveOnlyOnSuccess) {
  VmWord hdoc = Load(kTeiDoc);
  VmWord tag = VmFindTagByTei(hdoc, "id (s1) child (2)");
  ASSERT_NE(tag, 0);
  char buffer[64];
  VmWord before = VmDupTag(tag);
  EXPECT_EQ(VmTagMoveTei(tag, "id (s1) child (1) ref"), 0);
  EXPECT_EQ(VmCompareTags(tag, before), 0);
  EXPECT_EQ(VmTagMoveTei(tag, "id (s1) child (1) child (1 B)"), 0);
  EXPECT_EQ(VmCompareTags(tag, before), 0);
  EXPECT_EQ(VmTagMoveTei(tag, "here child (1 B)"), 1);
  EXPECT_STREQ(VmGetTagLocation(tag, buffer, sizeof buffer), "ID(S1) CHILD (2) (2)");
  EXPECT_EQ(VmFindTagByTei(hdoc, "here"), 0);
  EXPECT_EQ(VmFindTagByTei(hdoc, "child (1 S"), 0);
}

// Every place of a document: nodes and gaps in document order from the root.
std::vector<std::string> LaddersFollowedBack(SgmlDoc* doc, int* places) {
  std::vector<std::string> wrong;
  TreeCursor walk(doc, nullptr);
  do {
    ++*places;
    std::string ladder;
    if (walk.OnGap()) {
      LadderForPosition(ladder, *doc, walk.StartOffset());
    } else {
      LadderWriteStart(ladder, walk.Current());
    }
    TreeCursor back(doc, nullptr);
    // The only text of an element is named by the element's own ladder.
    const bool soleText = walk.OnGap() && !walk.Previous() && !walk.Next();
    TreeCursor expected(doc, soleText ? walk.Parent() : walk.Current());
    if (!soleText && walk.OnGap()) expected.Assign(walk);
    if (!EvalTeiPointer(back, ladder.c_str(), nullptr, nullptr) || !back.SamePlace(expected))
      wrong.push_back(ladder);
  } while (walk.MoveNextInDocument());
  return wrong;
}

TEST_F(TeiPointerTest, LaddersOfEveryPlaceLeadBackToIt) {
  for (const char* text : {kTeiDoc, kSecondDoc}) {
    VmWord hdoc = Load(text);
    SgmlDoc* doc = Doc(hdoc);
    int places = 0;
    EXPECT_EQ(LaddersFollowedBack(doc, &places), std::vector<std::string>{});
    EXPECT_GE(places, 12);

    // The same through the exports: the location of a tag moves a tag at the root back to it.
    TreeCursor walk(doc, nullptr);
    do {
      VmWord tag = Handles().RegisterTag(walk);
      char buffer[256];
      ASSERT_NE(VmGetTagLocation(tag, buffer, sizeof buffer), nullptr);
      VmWord moved = VmGetRootTag(hdoc);
      EXPECT_EQ(VmTagMoveTei(moved, buffer), 1) << buffer;
      VmWord found = VmFindTagByTei(hdoc, buffer);
      EXPECT_EQ(VmCompareTags(moved, found), 0) << buffer;
      VmUnlockHandle(tag);
      VmUnlockHandle(moved);
      VmUnlockHandle(found);
    } while (walk.MoveNextInDocument());
  }
  EXPECT_TRUE(engine_.Messages().empty());
}

// Elements that carry their own pointers: DOC, FROM and TO give the place shown.
TEST_F(TeiPointerTest, ElementsFollowTheirOwnPointers) {
  engine_.Listen(VM_EV_SHOW_PLACE);
  const std::string other = engine_.Scratch() / "other.sgm";
  std::ofstream(other) << "<!DOCTYPE O [<!ELEMENT O - - (Q+)><!ELEMENT Q - - (#PCDATA)>]>"
                          "<O><Q>first</Q><Q>second</Q></O>";
  std::string text =
      "<!DOCTYPE F [<!ELEMENT F - - (P|X)*><!ELEMENT P - - (#PCDATA)><!ATTLIST P id ID #IMPLIED>"
      "<!ELEMENT X - O EMPTY><!ATTLIST X id ID #REQUIRED doc CDATA #IMPLIED"
      " from CDATA #IMPLIED to CDATA #IMPLIED><!ENTITY other SYSTEM \"" + other + "\">]>"
      "<F><P id=a>alpha</P><P id=b>beta</P><X id=x1 from=\"id(b)\"><X id=x2 from=\"id(a)\" "
      "to=\"id(b)\"><X id=x3 from=\"here previous (1 P)\"><X id=x4 from=\"id(a) ref\">"
      "<X id=x5 doc=other from=\"root child (2)\"><X id=x6 doc=other><X id=x7 from=\"id(b)\" "
      "to=\"id(a)\"><X id=x8 doc=nosuch from=root><X id=x9 from=\"id(b)\" to=\"id(zz)\"></F>";
  SgmlDoc* doc = Doc(Load(text.c_str()));
  ASSERT_NE(doc, nullptr);
  const ElemNode* a = doc->FindById("A");
  const ElemNode* b = doc->FindById("B");
  CountedRef<SgmlDoc> target = CurrentWebHost()->LoadDocument(doc->FindEntity("other")->GetExtId());
  ASSERT_TRUE(target);
  const ElemNode* second = target->Root()->FirstChild()->NextSibling();
  auto place = [](int64_t start, int64_t end) {
    return std::to_string(start) + "+" + std::to_string(end - start);
  };
  struct Case {
    const char* id;
    std::string shown;  // empty: nothing
    std::vector<int> messages;
  } cases[] = {
      {"X1", place(b->Start(), b->End()), {}},
      {"X2", place(a->Start(), b->End()), {}},
      {"X3", place(b->Start(), b->End()), {}},  // here: the element itself
      {"X4", "", {7}},
      {"X5", place(second->Start(), second->End()), {}},
      {"X6", "0+0", {}},  // no FROM: the document from its start
      {"X7", place(b->Start(), b->End()), {}},  // a TO before FROM keeps FROM's place
      {"X8", "", {}},  // no such entity: nothing to show
      {"X9", place(b->Start(), b->End()), {}},  // a TO that fails leaves FROM's place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    engine_.ClearRecords();
    const bool shown = FollowTeiPointer(nullptr, doc, doc->FindById(c.id));
    std::vector<std::string> places;
    for (const test::RecordedEvent& event : engine_.EventsOf(VM_EV_SHOW_PLACE))
      places.push_back(std::to_string(event.words[1]) + "+" + std::to_string(event.words[2]));
    std::vector<int> messages;
    for (const auto& message : engine_.Messages()) messages.push_back(message.number);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(shown, !c.shown.empty());
    EXPECT_EQ(places, c.shown.empty() ? std::vector<std::string>{}
                                      : std::vector<std::string>{c.shown});
  }
}

}  // namespace
}  // namespace vm
