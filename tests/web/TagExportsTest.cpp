// The tree-cursor exports: HTAGs made, moved and compared, the element read through them (flag
// words, attributes, text, ranges, location ladders), and handles followed and activated.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/EngineGlobals.h"
#include "sgml/model/ContentNameToken.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "support/DocBuilder.h"
#include "support/FakeObjects.h"
#include "support/FakeWorld.h"
#include "support/TestEngine.h"
#include "web/TagCursor.h"

namespace vm {
namespace {

// A: [0,6), B [1,1), C [2,5), F [2,4), G [3,4); text "x", "y", "u", "g", "w", "z".
constexpr const char* kWalkDoc = "<A>x<B></B>y<C><F>u<G>g</G></F>w</C>z</A>";

// Attribute definitions of every default kind, on an element type of a parsed document whose
// names fold to upper case.
constexpr const char* kAttrDoc =
    "<!DOCTYPE D [<!ELEMENT D - - (S+)><!ELEMENT S - - (#PCDATA)>"
    "<!ATTLIST S id ID #IMPLIED kind (a|b) b fix CDATA #FIXED \"f\" req NUMBER #REQUIRED"
    " cur NAME #CURRENT ref IDREF #CONREF imp CDATA #IMPLIED>]>"
    "<D><S id=Intro req=3 cur=x>one</S><S id=two req=4>two</S></D>";

// Fixture that runs each test on a started engine with the fake world installed in its context.
// Documents come in two ways: Build makes one on dtd_ from a short description and keeps a
// reference in docs_, while Parse loads SGML text that brings its own DTD and leaves the test only
// the handle. At then turns a document handle into a tag on a chosen node, which the exports under
// test read, move or compare.
class TagExports : public ::testing::Test {
 protected:
  // The engine has to start first, because the world is installed into the context that the start
  // creates. If the start fails, the assertion returns before that context is touched.
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    world_.Install(*engine_.Context());
  }
  // Drops the references made with new: the documents first, then the DTD they were built on. The
  // engine is a member and stops only after this, so a document that an open tag still holds
  // outlives its release here.
  void TearDown() override {
    for (SgmlDoc* doc : docs_) doc->Release();
    dtd_->Release();
  }
  HandleRegistry& Handles() { return engine_.Context()->Handles(); }

  // A document built on the test's DTD, registered: its HDOC.
  VmWord Build(const char* description, SgmlDoc** made = nullptr) {
    auto* doc = new SgmlDoc;
    // docs_ owns the reference that new gave, and TearDown drops it. The pointer handed out
    // through made is therefore borrowed and must not be released by the test.
    docs_.push_back(doc);
    test::BuildDoc(*dtd_, *doc, description);
    if (made) *made = doc;
    return Handles().RegisterDoc(doc);
  }
  // Returns 0 when the text does not load, which is why callers assert on the handle before using
  // it. The document is not put in docs_, so TearDown does not release it.
  VmWord Parse(const char* text) { return VmLoadDocText(text, nullptr, nullptr, 0, nullptr, 0); }
  // A new HTAG at the root moved by letters: d first child, n next, p previous, u parent.
  VmWord At(VmWord hdoc, const char* moves) {
    // Each call makes a fresh tag that belongs to the caller, who unlocks it or leaves it open
    // until the engine stops.
    VmWord tag = VmGetRootTag(hdoc);
    for (const char* m = moves; *m; ++m) {
      // Gaps of text count as steps just like elements. In kWalkDoc "dnnn" passes the gap x, B and
      // the gap y to reach C, and "dnnnddn" goes on through F and the gap u to G. A letter other
      // than d, n or p moves to the parent.
      VmWord moved = *m == 'd'   ? VmTagFirstChild(tag)
                     : *m == 'n' ? VmTagNextSibling(tag)
                     : *m == 'p' ? VmTagPrevSibling(tag)
                                 : VmTagParent(tag);
      // A refused move is reported with its index in the string, but the walk goes on from where
      // the tag stayed, so later failures in the same test may only follow from this one.
      EXPECT_EQ(moved, 1) << moves << " at " << (m - moves);
    }
    return tag;
  }
  // A null name becomes "<null>", because a std::string must not be built from a null pointer.
  static std::string Name(VmWord tag) {
    const char* name = VmGetTagName(tag);
    return name ? name : "<null>";
  }
  TagCursor* Cursor(VmWord tag) { return Handles().LookupTagHandle(HandleFromWord(tag)); }

  // The world outlives the engine: the handles still open at the stop hold its documents.
  test::FakeWorld world_;
  test::TestEngine engine_;
  // Shared by the documents that Build makes, so flags set on an element type before Build apply
  // to the elements of that name.
  Dtd* dtd_ = new Dtd;
  std::vector<SgmlDoc*> docs_;
};

// Declared content and attributes, the node's own values and its first two flag bits, and the
// gaps inside elements of character-data content.
TEST_F(TagExports, TheFlagWordNamesContentAttributesAndNodeBits) {
  // Finds or creates the type in the shared DTD, so that the content flags below are in place
  // before Build reads the description using these names.
  auto type = [this](const char* name) {
    return ElementType::FindOrCreate(dtd_->ElemTypes(),
                                     Atom::Intern(EngineNameTable(), name).Get());
  };
  type("E")->SetFlags(kElemEmpty);
  type("C")->SetFlags(kElemCdata);
  type("R")->SetFlags(kElemRcdata);
  ElementType* any = type("Y");
  any->SetFlags(kElemCharData);
  // The character-data flag alone is not enough for 16: the model has to hold the #ANY token as
  // well, as the next test shows with mixed content.
  any->SetModel(MakeCounted<ContentModel>(std::make_unique<ContentNameToken>("#ANY")));
  SgmlDoc* doc = nullptr;
  VmWord hdoc = Build("<D><E></E><C>c<X></X></C><R>r<X></X></R><Y>y<X></X></Y><P N=1>p</P></D>",
                      &doc);
  ElemNode* empty = doc->Root()->FirstChild();
  // These two low bits of the node come back in the flag word as 0x20 and 0x40. Together with 1
  // for declared empty content they make up the value expected for E.
  empty->SetFlags(empty->Flags() | 0x03);
  struct Case {
    const char* moves;
    const char* name;
    VmWord flags;
  } cases[] = {
      {"", "D", 0},           {"d", "E", 1 | 0x20 | 0x40}, {"dn", "C", 4},
      {"dnd", "#PNODE", 6},   {"dndn", "X", 0},            {"dnn", "R", 8},
      {"dnnd", "#PNODE", 10}, {"dnnn", "Y", 16},           {"dnnnd", "#PNODE", 18},
      {"dnnnn", "P", 0x180},
  };
  // A gap has bit 2 plus the content bit of the element around it: 4 for C gives 6, 8 for R gives
  // 10, 16 for Y gives 18. X, an element inside C, takes nothing from its parent. P has 0x80 for
  // declared attributes and 0x100 for a value of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    VmWord tag = At(hdoc, c.moves);
    EXPECT_EQ(Name(tag), c.name);
    EXPECT_EQ(VmGetTagFlags(tag), c.flags);
    VmUnlockHandle(tag);
  }
  EXPECT_EQ(VmGetTagFlags(0), 0);
}

// Mixed content and ANY both allow character data; only ANY counts as 16.
TEST_F(TagExports, MixedContentIsNoAnyContent) {
  VmWord hdoc = Parse(
      "<!DOCTYPE D [<!ELEMENT D - - (M, Y)><!ELEMENT M - - (#PCDATA)><!ELEMENT Y - - ANY>"
      "<!ATTLIST D a CDATA #IMPLIED>]><D><M>m</M><Y>y</Y></D>");
  ASSERT_NE(hdoc, 0);
  // D declares an attribute but its start tag gives no value, so 0x80 stands without the 0x100
  // that P has in the test above.
  EXPECT_EQ(VmGetTagFlags(At(hdoc, "")), 0x80);
  EXPECT_EQ(VmGetTagFlags(At(hdoc, "d")), 0);
  EXPECT_EQ(VmGetTagFlags(At(hdoc, "dn")), 16);
}

// The answer is read from the first tag to the second: 0 same place, 1 parent, 2 higher ancestor,
// 3 child, 4 deeper descendant, 5 before, 6 after, 7 no relation. Swapping the tags swaps 1 with
// 3, 2 with 4 and 5 with 6.
TEST_F(TagExports, ComparingNamesTheRelationOfTwoPlaces) {
  VmWord walk = Build(kWalkDoc);
  // P, Q and R all cover [0,1): equal ranges are told apart by ancestry alone.
  VmWord nested = Build("<P><Q><R>t</R></Q></P>");
  VmWord other = Build("<O>other</O>");
  struct Case {
    VmWord docA;
    const char* a;
    VmWord docB;
    const char* b;
    VmWord relation;
  } cases[] = {
      {walk, "", walk, "", 0},       {walk, "dnnn", walk, "dnnn", 0},
      {walk, "", walk, "dnnn", 1},   {walk, "dnnn", walk, "", 3},
      {walk, "", walk, "dnnnd", 2},  {walk, "dnnnd", walk, "", 4},
      {walk, "dnnnd", walk, "dnnndd", 1}, {walk, "dnnn", walk, "dnnndd", 2},
      {walk, "dn", walk, "dnnn", 5}, {walk, "dnnn", walk, "dn", 6},
      {walk, "d", walk, "dn", 5},    {nested, "", nested, "d", 1},
      {nested, "", nested, "dd", 2}, {nested, "dd", nested, "", 4},
      {nested, "d", nested, "", 3},  {walk, "", other, "", 7},
  };
  // Gaps take part like elements: F is the parent of its gap u (1), and C, one level higher, is an
  // ancestor of it (2). The gap x and B are siblings, so "d" against "dn" gives 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    VmWord a = At(c.docA, c.a);
    VmWord b = At(c.docB, c.b);
    EXPECT_EQ(VmCompareTags(a, b), c.relation);
    VmUnlockHandle(a);
    VmUnlockHandle(b);
  }
  VmWord root = At(walk, "");
  // A null handle on either side gives the same 7 as tags from two different documents.
  EXPECT_EQ(VmCompareTags(root, 0), 7);
  EXPECT_EQ(VmCompareTags(0, root), 7);
}

// A refused move leaves all four links as they were; the first child of an element whose text
// comes first is the leading gap.
TEST_F(TagExports, MovesThatFailLeaveTheCursorAndGapsAreNamedPnode) {
  VmWord hdoc = Build(kWalkDoc);
  struct Case {
    const char* moves;
    VmWord (*move)(VmHTag);
  } refused[] = {
      {"", VmTagParent},          {"", VmTagNextSibling},      {"", VmTagPrevSibling},
      {"d", VmTagPrevSibling},    {"d", VmTagFirstChild},      {"dnnndn", VmTagFirstChild},
      {"dnnnn", VmTagNextSibling}, {"dn", VmTagFirstChild},
  };
  // Moves are refused at the root, at both ends of a sibling list, and downwards from a gap or
  // from B, which is empty.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.moves);
    VmWord tag = At(hdoc, c.moves);
    // The copy must be taken before the move, since the move works on the tag itself and would
    // leave nothing to compare with.
    VmWord before = VmDupTag(tag);
    EXPECT_EQ(c.move(tag), 0);
    EXPECT_EQ(VmCompareTags(tag, before), 0);
    EXPECT_EQ(VmHandlesEqual(tag, before), 1);
  }
  VmWord tag = At(hdoc, "d");
  EXPECT_EQ(Name(tag), "#PNODE");
  EXPECT_EQ(VmGetTagId(tag), nullptr);
  EXPECT_EQ(VmGetTagAttrCount(tag), 0);
  // Only the gap bit is set, because A has no declared content kind to add to it.
  EXPECT_EQ(VmGetTagFlags(tag), 2);
  EXPECT_EQ(VmTagNextSibling(tag), 1);
  EXPECT_EQ(Name(tag), "B");
  EXPECT_EQ(VmTagParent(tag), 1);
  EXPECT_EQ(Name(tag), "A");
  for (auto move : {VmTagParent, VmTagFirstChild, VmTagNextSibling, VmTagPrevSibling})
    EXPECT_EQ(move(0), 0);
}

// Covers who keeps what alive: a tag adds a use to its document, and asking a tag for its document
// returns the existing HDOC with one more lock, not a new handle.
TEST_F(TagExports, CursorsAreMadeOnDocumentsAndHoldThem) {
  SgmlDoc* doc = nullptr;
  VmWord hdoc = Build(kWalkDoc, &doc);
  // Read after Build, so the reference in docs_ and whatever registering added are already counted
  // and the difference below comes from the tag alone.
  const uint32_t uses = doc->UseCount();
  VmWord root = VmGetRootTag(hdoc);
  EXPECT_EQ(VmGetHandleKind(root), VM_KIND_HTAG);
  EXPECT_EQ(doc->UseCount(), uses + 1) << "the cursor holds its document";
  EXPECT_EQ(VmGetTagDoc(root), hdoc);
  EXPECT_EQ(VmGetLockCount(hdoc), 2) << "one more lock on the HDOC";
  VmWord copy = VmDupTag(root);
  // A copy is a separate handle at the same place, so the handles differ while the comparison
  // gives 0.
  EXPECT_NE(copy, root);
  EXPECT_EQ(VmCompareTags(root, copy), 0);
  struct Case {
    VmWord position;
    const char* name;
  } positions[] = {{0, "A"}, {3, "G"}, {4, "C"}, {5, "A"}, {6, "<none>"}, {7, "<none>"},
                   {-1, "<none>"}};
  for (const Case& c : positions) {
    SCOPED_TRACE(c.position);
    // The innermost element around the position is found, never a gap: 4 is the text w directly in
    // C, and 5 is z directly in A. Ends are exclusive, so 6, the length of the text, already finds
    // nothing.
    VmWord tag = VmFindTagAtPos(hdoc, c.position);
    EXPECT_EQ(tag ? Name(tag) : "<none>", c.name);
  }
  for (auto make : {VmGetRootTag, VmGetTagDoc, VmDupTag}) EXPECT_EQ(make(0), 0);
  EXPECT_EQ(VmFindTagAtPos(0, 0), 0);
}

// The document's names fold to upper case, so the ID written as Intro is found in any spelling. An
// unknown ID, a null ID and a null document each give 0.
TEST_F(TagExports, IdsAreFoundByTheDocumentsNameRules) {
  VmWord hdoc = Parse(kAttrDoc);
  ASSERT_NE(hdoc, 0);
  for (const char* id : {"Intro", "intro", "INTRO", "TWO"}) {
    SCOPED_TRACE(id);
    VmWord tag = VmFindTagById(hdoc, id);
    ASSERT_NE(tag, 0);
    EXPECT_EQ(Name(tag), "S");
  }
  EXPECT_EQ(VmFindTagById(hdoc, "three"), 0);
  EXPECT_EQ(VmFindTagById(hdoc, nullptr), 0);
  EXPECT_EQ(VmFindTagById(0, "intro"), 0);
}

TEST_F(TagExports, AttributesAreReadWithTheirTypesAndDefaults) {
  VmWord hdoc = Parse(kAttrDoc);
  ASSERT_NE(hdoc, 0);
  VmWord tag = At(hdoc, "d");
  ASSERT_EQ(Name(tag), "S");
  // All seven declared attributes are counted, including ref and imp, which have no value on this
  // element. Valid indexes are therefore 0 to 6.
  EXPECT_EQ(VmGetTagAttrCount(tag), 7);
  std::vector<std::string> names;
  for (VmWord i = 0; i < VmGetTagAttrCount(tag); ++i) names.push_back(VmGetTagAttrName(tag, i));
  EXPECT_EQ(names.size(), 7u);
  EXPECT_EQ(VmGetTagAttrName(tag, 7), nullptr);
  EXPECT_EQ(VmGetTagAttrName(tag, -1), nullptr);
  auto text = [](const char* value) { return std::string(value ? value : "<null>"); };
  struct Case {
    const char* name;
    VmWord type;
    const char* defaultText;
    const char* value;
  } cases[] = {
      {"id", VM_ATTR_ID, "IMPLIED", "INTRO"},      {"KIND", VM_ATTR_NAME_GROUP, "B", "B"},
      {"fix", VM_ATTR_CDATA, "FIXED", "f"},        {"req", VM_ATTR_NUMBER, "REQUIRED", "3"},
      {"cur", VM_ATTR_NAME, "CURRENT", "X"},       {"ref", VM_ATTR_IDREF, "CONREF", "<null>"},
      {"imp", VM_ATTR_CDATA, "IMPLIED", "<null>"}, {"none", 0, "<null>", "<null>"},
  };
  // Names are matched without regard to case. The default text is the keyword, except for kind,
  // where it is the default value itself. ID, name and name-group values are folded (Intro gives
  // INTRO, x gives X), while the CDATA value f keeps its case and comes from the declaration, not
  // from the start tag.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VmGetTagAttrType(tag, c.name), c.type);
    EXPECT_EQ(text(VmGetTagAttrDefault(tag, c.name)), c.defaultText);
    EXPECT_EQ(text(VmGetTagAttrValue(tag, c.name)), c.value);
  }
  // At a gap there is no element to ask.
  VmWord gap = At(Build(kWalkDoc), "d");
  EXPECT_EQ(VmGetTagAttrType(gap, "id"), 0);
  EXPECT_EQ(VmGetTagAttrDefault(gap, "id"), nullptr);
  EXPECT_EQ(VmGetTagAttrValue(gap, "id"), nullptr);
  EXPECT_EQ(VmGetTagAttrType(tag, nullptr), 0);
}

// A reference covers one placeholder byte: structured "a&abc;b" is 7 long, the raw range 3.
TEST_F(TagExports, TextIsCopiedStructuredOrRawWithinTheSize) {
  Notation* gif = dtd_->AddNotation(MakeCounted<Notation>("GIF"));
  // Build would read the description into an empty document. Here the entity is added first, so
  // that {ENT:abc} has something to refer to. The document still goes into docs_ for TearDown to
  // release.
  auto* doc = new SgmlDoc;
  docs_.push_back(doc);
  auto* entity =
      new ExternalEntity(nullptr, nullptr, "abc", "abc.gif", nullptr, kExtGeneralEntity);
  entity->SetType(kReservedNdata);
  entity->SetNotation(gif);
  doc->AddEntity(entity);
  test::BuildDoc(*dtd_, *doc, "<P>a{ENT:abc}b</P>");
  VmWord tag = VmGetRootTag(Handles().RegisterDoc(doc));
  EXPECT_EQ(VmGetTagTextLen(tag, 0), 7);
  EXPECT_EQ(VmGetTagTextLen(tag, 1), 3);
  struct Case {
    VmWord raw;
    VmWord size;
    VmWord answer;
    std::string text;
  } cases[] = {
      {0, 0, 0, "untouched"}, {0, 1, 1, ""}, {0, 8, 1, "a&abc;b"}, {0, 7, 1, "a&abc;"},
      {1, 0, 0, "untouched"}, {1, 1, 1, ""}, {1, 2, 1, "a"},
  };
  // The size includes the closing zero: 8 bytes hold all seven characters, 7 bytes cut the text to
  // "a&abc;". A cut copy still answers 1. Size 0 leaves no room even for the zero, so the answer
  // is 0 and the buffer stays as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.raw) + "/" + std::to_string(c.size));
    char buffer[16] = "untouched";
    EXPECT_EQ(VmGetTagText(tag, c.raw, buffer, c.size), c.answer);
    EXPECT_EQ(std::string(buffer), c.text);
  }
  EXPECT_EQ(VmGetTagText(tag, 0, nullptr, 8), 0);
  EXPECT_EQ(VmGetTagText(0, 0, nullptr, 8), 0);
  EXPECT_EQ(VmGetTagEnt(tag), 0) << "no reference at the element";
  // The reference is a node of its own between the gaps a and b, reached as the second child and
  // named by "#" and its notation.
  ASSERT_EQ(VmTagFirstChild(tag), 1);
  ASSERT_EQ(VmTagNextSibling(tag), 1);
  ASSERT_EQ(Name(tag), "#GIF");
  VmWord hent = VmGetTagEnt(tag);
  EXPECT_EQ(VmGetHandleKind(hent), VM_KIND_HENT);
  EXPECT_STREQ(VmGetSystemId(hent), "abc.gif");
}

// Each place is checked in two forms, as start and length and as a ladder text, for elements, gaps
// and the empty B, whose length is 0.
TEST_F(TagExports, RangesAndLocationsDescribeNodesAndGaps) {
  VmWord walk = Build(kWalkDoc);
  VmWord attrs = Parse(kAttrDoc);
  ASSERT_NE(attrs, 0);
  struct Case {
    VmWord doc;
    const char* moves;
    VmWord start, length;
    const char* ladder;
  } cases[] = {
      {walk, "", 0, 6, "ROOT"},
      {walk, "d", 0, 1, "ROOT CHILD (1)"},
      {walk, "dn", 1, 0, "ROOT CHILD (2)"},
      {walk, "dnnn", 2, 3, "ROOT CHILD (4)"},
      {walk, "dnnndd", 2, 1, "ROOT CHILD (4) (1) (1)"},
      {walk, "dnnnddn", 3, 1, "ROOT CHILD (4) (1) (2)"},
      {walk, "dnnndn", 4, 1, "ROOT CHILD (4) (2)"},
      {walk, "dnnnn", 5, 1, "ROOT CHILD (5)"},
      {attrs, "d", 0, 3, "ID(INTRO)"},
      {attrs, "dn", 3, 3, "ID(TWO)"},
  };
  // Ladders count gaps as children, so C is CHILD (4) after x, B and y, and deeper steps add only
  // their number. An element with an ID starts from that ID instead of the root.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    VmWord tag = At(c.doc, c.moves);
    VmWord start = -1, length = -1;
    EXPECT_EQ(VmGetTagRange(tag, &start, &length), 1);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(length, c.length);
    char buffer[64];
    EXPECT_EQ(VmGetTagLocation(tag, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, c.ladder);
    VmUnlockHandle(tag);
  }
  // Both output pointers are required for a range. For locations the size again includes the
  // closing zero: 0 gives null and leaves the buffer alone, 1 gives an empty text, and 5 cuts
  // "ROOT CHILD (4) (1) (1)" to "ROOT".
  VmWord tag = At(walk, "dnnndd");
  VmWord start = 0;
  EXPECT_EQ(VmGetTagRange(tag, &start, nullptr), 0);
  EXPECT_EQ(VmGetTagRange(tag, nullptr, &start), 0);
  char buffer[8] = "untouch";
  EXPECT_EQ(VmGetTagLocation(tag, buffer, 0), nullptr);
  EXPECT_STREQ(buffer, "untouch");
  EXPECT_EQ(VmGetTagLocation(tag, buffer, 1), buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(VmGetTagLocation(tag, buffer, 5), buffer);
  EXPECT_STREQ(buffer, "ROOT");
}

// Extended pointers find and move tags (one that fails leaves the tag alone); location texts show
// their target as the host's place event.
TEST_F(TagExports, PointersMoveTagsAndLocationTextsShowPlaces) {
  VmWord hdoc = Build(kWalkDoc);
  VmWord tag = At(hdoc, "dnnn");
  VmWord before = VmDupTag(tag);
  EXPECT_EQ(Name(VmFindTagByTei(hdoc, "ROOT CHILD (2)")), "B");
  EXPECT_EQ(VmFindTagByTei(hdoc, "ROOT CHILD (9)"), 0);
  EXPECT_EQ(VmTagMoveTei(tag, "ROOT CHILD (9)"), 0);
  EXPECT_EQ(VmCompareTags(tag, before), 0);
  // Relative to the tag, which is on C, and with its keywords in lower case. The calls that follow
  // depend on the tag now being on F.
  EXPECT_EQ(VmTagMoveTei(tag, "here child (1 F)"), 1);
  EXPECT_EQ(Name(tag), "F");

  engine_.Listen(VM_EV_SHOW_PLACE);
  // The path starts at F, the tag's element, and its first number stands for F itself. So 1 2 is
  // F's second child, G after the gap u, while 3 finds nothing and sends no event.
  EXPECT_EQ(VmFollowLocation(tag, "TREE (3)"), 0);
  EXPECT_EQ(VmFollowLocation(tag, "TREE (1 2)"), 1);
  std::vector<test::RecordedEvent> shown = engine_.EventsOf(VM_EV_SHOW_PLACE);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_GE(shown[0].words.size(), 3u);
  EXPECT_EQ(shown[0].words[1], 3) << "position of G";
  EXPECT_EQ(shown[0].words[2], 1) << "length of G";
}

TEST_F(TagExports, ActivatingAHandleShowsWhatItNames) {
  // This document comes from world_ and stays out of docs_, so TearDown does not release it.
  SgmlDoc* doc = world_.NewDoc("W", kWalkDoc);
  VmWord hdoc = Handles().RegisterDoc(doc);
  // Element nodes link only to elements, so this is B and then C. The same C takes "dnnn" with a
  // tag, which also stops at gaps.
  world_.Name(doc->Root()->FirstChild()->NextSibling(), "C");
  test::FakeAnchor* anchor = world_.NewAnchor("a1", world_.NewWeb("web"));
  VmActivateHandle(Handles().RegisterAnchor(anchor));
  // The element's link is followed from no view; a gap has no link.
  VmWord tag = At(hdoc, "dnnn");
  VmFollowTagLink(tag);
  VmWord gap = At(hdoc, "d");
  VmFollowTagLink(gap);
  // Only two entries: the anchor's and the one from the link on C. Following the gap has logged
  // nothing.
  EXPECT_EQ(world_.log, (std::vector<std::string>{"locate a1 -", "link-ends - W C 0"}));

  engine_.Listen(VM_EV_SHOW_PLACE);
  VmActivateHandle(tag);
  std::vector<test::RecordedEvent> shown = engine_.EventsOf(VM_EV_SHOW_PLACE);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_GE(shown[0].words.size(), 4u);
  EXPECT_EQ(shown[0].words[1], 2) << "position";
  EXPECT_EQ(shown[0].words[2], 3) << "length";
  EXPECT_EQ(shown[0].words[3], 1) << "forced";
  VmActivateHandle(hdoc);
  VmActivateHandle(0);
  EXPECT_EQ(engine_.EventsOf(VM_EV_SHOW_PLACE).size(), 1u) << "an HDOC shows nothing";

  // An entity with a notation that no document shows is opened on its own; one without a
  // notation is not.
  world_.log.clear();
  // Listening starts before the activation, because the picture is expected to be acquired and
  // then reported once as failed.
  engine_.Listen(VM_EV_GRAPHIC_LOAD_FAILED);
  Notation* gif = dtd_->AddNotation(MakeCounted<Notation>("GIF"));
  CountedRef<ExternalEntity> picture = CountedRef<ExternalEntity>::Adopt(
      new ExternalEntity(nullptr, nullptr, "pic", "pic.gif", nullptr, kExtGeneralEntity));
  picture->SetNotation(gif);
  world_.Name(static_cast<ExtId*>(picture.Get()), "pic");
  VmActivateHandle(Handles().RegisterEnt(picture.Get()));
  CountedRef<ExternalEntity> text = CountedRef<ExternalEntity>::Adopt(
      new ExternalEntity(nullptr, nullptr, "txt", "txt.sgm", nullptr, kExtGeneralEntity));
  // Without a notation the entity is neither acquired nor reported, so both the log and the event
  // count keep only what the picture caused.
  VmActivateHandle(Handles().RegisterEnt(text.Get()));
  EXPECT_EQ(world_.log, std::vector<std::string>{"acquire pic"});
  EXPECT_EQ(engine_.EventsOf(VM_EV_GRAPHIC_LOAD_FAILED).size(), 1u);
}

// Attributes belong to elements, so a tag on a gap asks for the parent: the gap u gives F, while a
// tag on C gives C itself.
TEST_F(TagExports, TheAttributeDialogShowsTheElementAroundAGap) {
  VmWord hdoc = Build(kWalkDoc);
  std::string asked;
  engine_.Listen(VM_EV_SHOW_ATTRIBUTES, [&](const test::RecordedEvent& event) {
    // event.a is the tag the engine passes to the host, which for a gap is at a different place
    // from the tag given to the call.
    asked = Name(event.a);
    return VmWord{1};
  });
  EXPECT_EQ(VmShowAttrDialog(0, At(hdoc, "dnnndd")), 1);
  EXPECT_EQ(asked, "F");
  EXPECT_EQ(VmShowAttrDialog(0, At(hdoc, "dnnn")), 1);
  EXPECT_EQ(asked, "C");
  EXPECT_EQ(VmShowAttrDialog(0, 0), 0);
}

}  // namespace
}  // namespace vm
