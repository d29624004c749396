// Element nodes, text marks and the document walker, on hand-built documents.
#include "sgml/model/ElemNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/EngineFatal.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/DocWalker.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "support/DocBuilder.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Builds small documents from a tag notation and checks the nodes made from them: walking, path
// matching, attribute and ID lookup, relinking, and cloning into another document. The fixture
// owns one DTD and one document; Declare has to run before Build, so that the attributes are known
// when the elements are made. Cloning also needs the user slot of each source type filled first,
// since that slot names the type the copy gets. The text mark tests stand apart and check how a
// mark packs its kind and position into one word. Two very large trees close the set, one wide and
// one deep.
CountedRef<Atom> Name(const char* text) { return Atom::Intern(EngineNameTable(), text); }

class ElemNodeTest : public ::testing::Test {
 protected:
  ElementType* Type(const char* name) {
    return ElementType::FindOrCreate(dtd_->ElemTypes(), Name(name).Get());
  }
  // Without a default the attribute is implied; with one its kind is 0. Several calls for one
  // element add to the same list in call order, and the test of ID references depends on that
  // order.
  AttrDef* Declare(const char* element, const char* name, int declaredValue, int flags,
                   const char* defaultValue) {
    AttrDef* def = dtd_->DefineAttr(Name(name), declaredValue,
                                    defaultValue ? 0 : kReservedImplied, flags, nullptr,
                                    defaultValue ? Name(defaultValue) : nullptr);
    AttrDefSet::MergeDeclared(Type(element)->Attrs(), AttrDefList::Create(&def, 1).Get());
    return def;
  }
  // Fills the fixture's own document, so a test calls it once; further documents go through
  // test::BuildDoc with a document of their own.
  ElemNode* Build(const std::string& description) {
    return test::BuildDoc(*dtd_, *doc_, description);
  }

  test::TestContext context_;
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = new SgmlDoc;

  // Releases whatever document doc_ holds by then. A test that releases it earlier has to put
  // another in its place, as Exercise does.
  void TearDown() override {
    doc_->Release();
    dtd_->Release();
  }
};

// Records every call as text.
class RecordingWalker : public DocWalker {
 public:
  // A non-zero answer leaves out the element's text and children, but EndElement still follows.
  int StartElement(ElemNode* e) override {
    log += std::string("<") + e->TypeNameText();
    return skip == e->TypeNameText() ? 1 : 0;
  }
  int CharacterData(ElemNode* e, int64_t from, int64_t to) override {
    log += " cd(" + std::string(e->TypeNameText()) + "," + std::to_string(from) + "," +
           std::to_string(to) + ")";
    // A non-zero answer ends this element's content at that point: later text and children are
    // passed over, and EndElement still comes.
    return stopIn == e->TypeNameText() ? 1 : 0;
  }
  int EndElement(ElemNode* e) override {
    log += std::string(" >") + e->TypeNameText();
    // Run hands this answer back. It differs from the 0 and 1 of the other two calls, so the
    // result shows which call it came from.
    return 7;
  }
  std::string log;
  // Name of the type whose StartElement answers non-zero; an empty string matches no type.
  std::string skip;
  std::string stopIn;
};

TEST_F(ElemNodeTest, WalkerTable) {
  // Positions count the document's text without tags. In "<P>ab<B>cd</B>ef</P>" the text is
  // abcdef, so P reports 0 to 2, B reports 2 to 4, and P goes on from 4 to 6. Empty stretches are
  // not reported, which is why adjacent children have no call between them.
  struct Case {
    const char* name;
    const char* doc;
    const char* skip;
    const char* stopIn;
    const char* log;
  } cases[] = {
      {"text, child, text", "<P>ab<B>cd</B>ef</P>", "", "",
       "<P cd(P,0,2)<B cd(B,2,4) >B cd(P,4,6) >P"},
      {"start answers non-zero", "<P>ab<B>cd</B>ef</P>", "P", "", "<P >P"},
      {"skipped child", "<P>ab<B>cd</B>ef</P>", "B", "", "<P cd(P,0,2)<B >B cd(P,4,6) >P"},
      {"stop before the first child", "<P>ab<B>cd</B>ef</P>", "", "P", "<P cd(P,0,2) >P"},
      {"stop between children", "<P><B>x</B>y<I>z</I>w</P>", "", "P",
       "<P<B cd(B,0,1) >B cd(P,1,2) >P"},
      {"no children", "<P>abc</P>", "", "", "<P cd(P,0,3) >P"},
      {"empty element", "<P></P>", "", "", "<P >P"},
      {"adjacent children", "<P><B>x</B><I>y</I></P>", "", "",
       "<P<B cd(B,0,1) >B<I cd(I,1,2) >I >P"},
  };
  for (const Case& c : cases) {
    // The DTD is shared by all rows, but a new document for each starts its text positions at 0
    // again.
    SgmlDoc* doc = new SgmlDoc;
    ElemNode* root = test::BuildDoc(*dtd_, *doc, c.doc);
    RecordingWalker walker;
    walker.skip = c.skip;
    walker.stopIn = c.stopIn;
    EXPECT_EQ(walker.Run(root), 7) << c.name;
    EXPECT_EQ(walker.log, c.log) << c.name;
    doc->Release();
  }
}

TEST_F(ElemNodeTest, MatchAncestorsAndMatchPathTable) {
  ElemNode* root = Build("<BOOK><SECT><P><EM>x</EM></P></SECT></BOOK>");
  ElemNode* em = root->FirstChild()->FirstChild()->FirstChild();
  // MatchAncestors begins with the parent and MatchPath with the node itself, so for EM the path
  // "P,SECT" suits the first and "EM,P" the second. Steps may not be skipped, as in "P,BOOK", nor
  // go beyond the root. Names must match whole and in case, and a comma at the end spoils the
  // match. A null or empty path matches for both.
  struct Case {
    const char* path;
    bool ancestors;
    bool path_;
  } cases[] = {
      {nullptr, true, true},         {"", true, true},
      {"P", true, false},            {"P,SECT", true, false},
      {"P,BOOK", false, false},      {"P,SECT,BOOK", true, false},
      {"P,SECT,BOOK,X", false, false}, {"EM,P", false, true},
      {"PX", false, false},          {"", true, true},
      {"EM,P,SECT,BOOK", false, true}, {"EM,P,SECT,BOOK,", false, false},
      {"SECT", false, false},        {"p", false, false},
  };
  for (const auto& c : cases) {
    const char* shown = c.path ? c.path : "(none)";
    EXPECT_EQ(em->MatchAncestors(c.path), c.ancestors) << shown;
    EXPECT_EQ(em->MatchPath(c.path), c.path_) << shown;
  }
}

TEST_F(ElemNodeTest, GetAttrGivesTheSpecifiedValueThenTheDefault) {
  Declare("FIG", "ALIGN", kReservedCdata, 0, "left");
  Declare("FIG", "FMT", kReservedNotation, 0, "TIFF");
  // The second FIG writes its names in lower case and overrides both defaults; the first specifies
  // nothing.
  ElemNode* root = Build("<D><FIG>x</FIG><FIG align=right fmt=CGM>y</FIG></D>");
  ElemNode* plain = root->FirstChild();
  ElemNode* given = plain->NextSibling();
  EXPECT_STREQ(plain->GetAttr("ALIGN"), "left");
  EXPECT_STREQ(given->GetAttr("align"), "right");
  // WIDTH is neither declared nor specified, so there is no value.
  EXPECT_EQ(plain->GetAttr("WIDTH"), nullptr);
  EXPECT_STREQ(plain->GetNotationAttr()->Text(), "TIFF");
  EXPECT_STREQ(given->GetNotationAttr()->Text(), "CGM");
  // With no hytime attribute on the element, its type name answers.
  EXPECT_STREQ(plain->GetHytimeName(), "FIG");
  EXPECT_NE(plain->FindAttrDef("fmt"), nullptr);
}

// Conditions look attributes up by interned name: the definition's own case only.
TEST_F(ElemNodeTest, GetAttrByAtomMatchesTheInternedNameOnly) {
  Declare("FIG", "ALIGN", kReservedCdata, 0, "left");
  ElemNode* root = Build("<D><FIG>x</FIG><FIG align=right n=1>y</FIG></D>");
  ElemNode* plain = root->FirstChild();
  ElemNode* given = plain->NextSibling();
  // The n=1 of the second FIG is found as N, the case its definition has, while "align" finds
  // nothing because it is a different atom from "ALIGN". The first FIG gets no value from the
  // second one's n.
  struct Case {
    ElemNode* element;
    const char* name;
    const char* value;
  } cases[] = {
      {plain, "ALIGN", "left"},  // the declared default
      {given, "ALIGN", "right"},
      {given, "N", "1"},         // an undeclared attribute's own definition
      {given, "align", nullptr},
      {plain, "N", nullptr},
  };
  for (const auto& c : cases) {
    const char* value = c.element->GetAttrByAtom(Name(c.name).Get());
    if (c.value) {
      EXPECT_STREQ(value, c.value) << c.name;
    } else {
      EXPECT_EQ(value, nullptr) << c.name;
    }
  }
  EXPECT_EQ(plain->GetAttrByAtom(nullptr), nullptr);
}

TEST_F(ElemNodeTest, CollectIdRefsTakesSpecifiedValuesThenUnspecifiedDefaults) {
  Declare("X", "REF", kReservedIdref, 0, nullptr);
  Declare("X", "REFS", kReservedIdrefs, kAttrDefList | kAttrDefIdref, nullptr);
  // The declared value is enough to make an attribute a reference: this one has no flags and still
  // counts, while NOREF below is kept out by its flag.
  Declare("X", "DREF", kReservedIdref, 0, "d1");
  Declare("X", "DREFS", kReservedIdrefs, kAttrDefList, "d2 d3");
  Declare("X", "NOREF", kReservedIdref, kAttrDefNotIdref, "n1");
  Declare("X", "NOTE", kReservedCdata, 0, "c1");
  // Specified values come first, in the order written: r1, then r2 and r3, then s1. The values n2
  // and c2 are left out, one by the flag and one as plain CDATA. Of the defaults only d2 and d3
  // follow, because DREF was specified and its d1 no longer applies.
  ElemNode* root = Build("<X ref=r1 refs=\"r2 r3\" noref=n2 dref=s1 note=c2>t</X>");
  NameList list;
  root->CollectIdRefs(list);
  std::string got;
  for (NameListItem* item = list.FirstItem(); item; item = item->NextItem()) {
    got += std::string(got.empty() ? "" : ",") + item->Name()->Text();
  }
  // Defaults in list order from the last definition: DREFS before the specified DREF.
  EXPECT_EQ(got, "r1,r2,r3,s1,d2,d3");
}

TEST_F(ElemNodeTest, HotspotWithoutIdAnswersPercentAndIsNotIndexed) {
  Declare("HS", "ID", kReservedId, kAttrDefId, nullptr);
  ElemNode* root = Build("<D><HS hytime=HOTSPOT>a</HS><HS hytime=HOTSPOT id=h2>b</HS></D>");
  ElemNode* noId = root->FirstChild();
  EXPECT_EQ(noId->IsHotspot(), 1);
  // The percent sign is an answer for the caller only. Looking it up finds nothing, so several
  // hotspots without an ID cannot collide in the index.
  EXPECT_STREQ(noId->GetIdValue(), "%");
  EXPECT_EQ(doc_->FindById("%"), nullptr);
  EXPECT_EQ(doc_->FindById("h2"), noId->NextSibling());
  // ID lookup respects case, unlike GetAttr.
  EXPECT_EQ(doc_->FindById("H2"), nullptr);
}

TEST(TextMarkTest, PacksKindAndPosition) {
  TextMark mark(TextMark::kTab, 0x123456);
  // The kind sits in the top 8 bits and the position in the lower 24: kind 2 at 0x123456 gives
  // 0x02123456.
  EXPECT_EQ(mark.Word(), 0x02123456u);
  EXPECT_EQ(mark.Kind(), 2);
  EXPECT_EQ(mark.Position(), 0x123456u);
  // The largest position that fits; filling all 24 bits must not spill into the kind.
  TextMark last(TextMark::kLineEnd, 0xFFFFFF);
  EXPECT_EQ(last.Position(), 0xFFFFFFu);
  EXPECT_EQ(last.Kind(), 1);
}

TEST(TextMarkTest, EndTable) {
  Notation* notation = new Notation("N");
  // Marks without an end of their own cover one position, so at 10 they end at 11; the others
  // answer the end they were given.
  TextMark lineEnd(TextMark::kLineEnd, 10);
  TextMark tab(TextMark::kTab, 10);
  EntityRefMark entity(10, notation, nullptr);
  NotationRunMark run(10, notation, 25);
  SdataMarkRecord sdata(10, 14, nullptr);
  RangeMark pi(TextMark::kContentPi, 10, 30);
  RangeMark before(TextMark::kPrologPiBefore, 10, 11);
  RangeMark inside(TextMark::kPrologPiInside, 10, 12);
  RangeMark after(TextMark::kPrologPiAfter, 10, 13);
  struct Case {
    const TextMark* mark;
    int kind;
    uint32_t end;
  } cases[] = {{&lineEnd, 1, 11}, {&tab, 2, 11},    {&run, 3, 25},    {&entity, 4, 11},
               {&sdata, 5, 14},   {&pi, 6, 30},     {&before, 7, 11}, {&inside, 8, 12},
               {&after, 9, 13}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.mark->Kind(), c.kind);
    EXPECT_EQ(c.mark->End(), c.end) << c.kind;
  }
  // The test's own use and one each for the entity mark and the notation run.
  EXPECT_EQ(notation->UseCount(), 3u);
  notation->Release();
}

TEST(TextMarkTest, APositionPastTwentyFourBitsIsFatalAndNeverWraps) {
  test::TestContext context;
  // 0x1000000 is the first value that needs a 25th bit.
  EXPECT_THROW(TextMark(TextMark::kLineEnd, 0x1000000), EngineFatalError);
  // The start of 5 is fine; it is the end that does not fit, so a range has both checked.
  EXPECT_THROW(RangeMark(TextMark::kContentPi, 5, 0x1000000), EngineFatalError);
  // Valid as built, but 0xFFFFF0 plus 0x10 is 0x1000000, so the shift already fails at the start
  // position.
  RangeMark mark(TextMark::kContentPi, 0xFFFFF0, 0xFFFFFF);
  EXPECT_THROW(mark.ShiftBy(0x10), EngineFatalError);
  // One message for each of the three failures. This is an assertion because the next line reads
  // the first entry.
  ASSERT_EQ(context.MessageNumbers().size(), 3u);
  EXPECT_EQ(context.Messages()[0].args[0], 20);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

// Counts the walker's calls.
class CountingWalker : public DocWalker {
 public:
  // All three calls answer 0, so nothing is skipped and the counts cover the whole tree.
  int StartElement(ElemNode*) override {
    ++starts;
    return 0;
  }
  int CharacterData(ElemNode*, int64_t from, int64_t to) override {
    chars += to - from;
    return 0;
  }
  int EndElement(ElemNode*) override {
    ++ends;
    return 0;
  }
  int64_t starts = 0;
  int64_t ends = 0;
  int64_t chars = 0;
};

class CloneTest : public ElemNodeTest {
 protected:
  // Every type of the DTD maps to itself, as a merge between documents of one DTD does.
  void MapTypesToThemselves() {
    // CloneInto takes the type of a copied node from this slot, so this has to run after Build has
    // created the types and before the clone. The walk keeps its place in the DTD, so two of them
    // must not be nested.
    for (ElementType* t = dtd_->FirstElemType(); t; t = dtd_->NextElemType()) t->SetUserSlot(t);
  }
};

TEST_F(CloneTest, CopiesTypesRangesFlagsAndValuesWithTheOffset) {
  Declare("S", "ID", kReservedId, kAttrDefId, nullptr);
  ElemNode* root = Build("<D><S id=a1 n=x>ab</S><S>cd</S></D>");
  root->FirstChild()->SetFlags(0xA8);  // the view's bits travel too
  // Created before the loop below. All types point to this one, so the copy shows that the slot
  // decides the type and not the name.
  ElementType* mapped = Type("MAPPED");
  for (ElementType* t = dtd_->FirstElemType(); t; t = dtd_->NextElemType()) {
    t->SetUserSlot(mapped);
  }
  SgmlDoc* target = new SgmlDoc;
  test::BuildDoc(*dtd_, *target, "<T>0123456789</T>");
  // Taken after the target is built and just before the clone, so that the difference is what the
  // clone alone adds.
  uint32_t mappedUses = mapped->UseCount();
  ElemNode* copy = root->CloneInto(*target, 100);
  // Every position moves by the offset: D from 0 to 4 becomes 100 to 104, and its second child
  // from 2 to 4 becomes 102 to 104.
  EXPECT_EQ(test::DumpTree(copy), "MAPPED[100,104](MAPPED[100,102]#a1 MAPPED[102,104])");
  EXPECT_EQ(copy->FirstChild()->Flags(), kNodeCollapsed | kNodeDoubleByte | kNodeNoContent);
  EXPECT_STREQ(copy->FirstChild()->GetAttr("N"), "x");
  EXPECT_EQ(copy->FirstChild()->GetAttrs()[0]->Value(), root->FirstChild()->GetAttrs()[0]->Value());
  // The copy is in the target's ID index already, before it is linked into the target's tree.
  EXPECT_EQ(target->FindById("a1"), copy->FirstChild());
  EXPECT_EQ(mapped->UseCount(), mappedUses + 1);  // the target holds one use for its three nodes
  // Linked in before the release, so that the target goes with the copy as part of its tree.
  target->Root()->AppendChild(copy);
  target->Release();
  EXPECT_EQ(mapped->UseCount(), mappedUses);
}

// The shape of a tree as "D(A B(X))", "!" where a back link disagrees with the forward ones.
std::string Shape(const ElemNode* node) {
  std::string shape = node->TypeNameText();
  if (!node->FirstChild()) return shape;
  shape += "(";
  const ElemNode* previous = nullptr;
  for (const ElemNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    // Both back links are checked against the path taken here: the parent must be the node being
    // listed, and the previous sibling the child just visited, or null for the first.
    if (child->Parent() != node || child->PrevSibling() != previous) shape += "!";
    if (previous) shape += " ";
    // Recursion goes as deep as the tree, which suits the small trees used here but not the very
    // deep one further down.
    shape += Shape(child);
    previous = child;
  }
  return shape + ")";
}

TEST_F(ElemNodeTest, LinksStayConsistentThroughMovesAndUnlinks) {
  ElemNode* d = Build("<D><A></A><B><X></X><Y></Y></B><C></C></D>");
  ElemNode* a = d->FirstChild();
  ElemNode* b = a->NextSibling();
  ElemNode* c = b->NextSibling();
  ElemNode* x = b->FirstChild();
  // The steps build on one another, so a shape is the result of all changes up to that row and
  // their order cannot be altered. Unlinked nodes stay usable and are put back by later steps, and
  // inserting a node after itself changes nothing.
  struct Step {
    std::function<void()> change;
    const char* shape;
  } steps[] = {
      {[&] { a->Unlink(); }, "D(B(X Y) C)"},  // the first child: the parent's moves on
      {[&] { c->InsertAfter(a); }, "D(B(X Y) C A)"},
      {[&] { b->InsertAfter(a); }, "D(B(X Y) A C)"},  // a linked node moves
      {[&] { c->Unlink(); }, "D(B(X Y) A)"},          // the last child
      {[&] { x->AppendChild(c); }, "D(B(X(C) Y) A)"},
      {[&] { d->AppendChild(x); }, "D(B(Y) A X(C))"},  // its subtree goes with it
      {[&] { a->InsertAfter(a); }, "D(B(Y) A X(C))"},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(Shape(d), step.shape);
  }
  EXPECT_EQ(a->Parent(), d);
  EXPECT_EQ(c->Parent(), x);
  // Taking out an only child must clear the parent's first child as well as the node's own links.
  c->Unlink();
  EXPECT_EQ(c->Parent(), nullptr);
  EXPECT_EQ(c->PrevSibling(), nullptr);
  EXPECT_EQ(x->FirstChild(), nullptr);
}

// A node's kind decides what it answers, and a copy keeps the kind.
TEST_F(CloneTest, EachKindAnswersForItselfAndCopiesAsItself) {
  Declare("S", "ID", kReservedId, kAttrDefId, nullptr);
  Declare("H", "ID", kReservedId, kAttrDefId, nullptr);
  ElemNode* root = Build(
      "<D><P>p</P><V n=x>v</V><S id=s1 n=y>s</S><H hytime=HOTSPOT id=h1 n=z>h</H></D>");
  using Kind = ElemNode::Kind;
  // One row for each child of D, in document order. A plain node has no values at all, the next
  // kind has values but no ID, and the last two have both.
  struct Case {
    Kind kind;
    const char* id;
    const char* n;
  } cases[] = {{Kind::kPlain, nullptr, nullptr},
               {Kind::kAttrs, nullptr, "x"},
               {Kind::kId, "s1", "y"},
               {Kind::kHotspot, "h1", "z"}};
  MapTypesToThemselves();
  SgmlDoc* target = new SgmlDoc;
  test::BuildDoc(*dtd_, *target, "<T>0123456789</T>");
  ElemNode* copy = root->CloneInto(*target, 0);
  // The original and the copy go through the same table, so a copy that lost its kind, ID or
  // values would fail where the original passes.
  for (const ElemNode* tree : {root, copy}) {
    const ElemNode* node = tree->FirstChild();
    for (const Case& c : cases) {
      ASSERT_NE(node, nullptr);
      SCOPED_TRACE(node->TypeNameText());
      EXPECT_EQ(node->NodeKind(), c.kind);
      EXPECT_EQ(node->GetAttrs() != nullptr, c.kind != Kind::kPlain);
      EXPECT_EQ(node->IsHotspot(), c.kind == Kind::kHotspot);
      EXPECT_EQ(node->GetEntity(), nullptr);
      // A missing text becomes "-", because a std::string must not be made from a null pointer.
      EXPECT_EQ(node->GetIdValue() ? std::string(node->GetIdValue()) : "-", c.id ? c.id : "-");
      EXPECT_EQ(node->GetAttr("N") ? std::string(node->GetAttr("N")) : "-", c.n ? c.n : "-");
      node = node->NextSibling();
    }
  }
  target->Root()->AppendChild(copy);
  target->Release();
}

TEST_F(CloneTest, IdCopiesFallBackToAtIdAndStayOutOfATakenIndex) {
  Declare("S", "ID", kReservedId, kAttrDefId, nullptr);
  ElemNode* root = Build("<D><S id=a1>ab</S></D>");
  // A node whose ID text belongs to none of its values.
  ElementType* s = dtd_->FindElemType("S");
  // Made by hand at position 2 with no values, right behind S, which covers 0 to 2. Its end is set
  // to 2 as well, so it covers no text.
  auto* odd = IdElemNode::Make(doc_->GetArena(), s, 2, nullptr, "literal");
  odd->SetEnd(2);
  root->FirstChild()->InsertAfter(odd);
  MapTypesToThemselves();

  SgmlDoc* target = new SgmlDoc;
  test::BuildDoc(*dtd_, *target, "<T><S id=a1>zz</S></T>");
  ElemNode* taken = target->FindById("a1");
  ElemNode* copy = root->CloneInto(*target, 0);
  // The copy keeps the text of its ID, but the index still leads to the node that had a1 first.
  EXPECT_STREQ(copy->FirstChild()->GetIdValue(), "a1");
  EXPECT_EQ(target->FindById("a1"), taken);
  // There is no value in the copy to take "literal" from, so the ID becomes "@ID"; as that name is
  // free in the target, the copy is indexed under it.
  EXPECT_STREQ(copy->FirstChild()->NextSibling()->GetIdValue(), "@ID");
  EXPECT_EQ(target->FindById("@ID"), copy->FirstChild()->NextSibling());
  target->Root()->AppendChild(copy);
  target->Release();
}

class BigTreeTest : public CloneTest {
 protected:
  // Builds, walks, clones and deletes; every type ends with the uses it had before.
  void Exercise(const std::string& description, int64_t elements) {
    // Both types are made before anything is counted, so the uses noted here are those without a
    // document.
    Type("R");
    Type("E");
    uint32_t before = Type("E")->UseCount();
    ElemNode* root = Build(description);
    CountingWalker walker;
    walker.Run(root);
    EXPECT_EQ(walker.starts, elements);
    EXPECT_EQ(walker.ends, elements);
    // Comes after the build, so both types used in the tree have their slots set.
    MapTypesToThemselves();
    SgmlDoc* target = new SgmlDoc;
    test::BuildDoc(*dtd_, *target, "<R></R>");
    ElemNode* copy = root->CloneInto(*target, 0);
    target->Root()->AppendChild(copy);
    CountingWalker copyWalker;
    copyWalker.Run(target->Root());
    // The root R that the target was built with adds one to the copied elements.
    EXPECT_EQ(copyWalker.starts, elements + 1);
    target->Release();
    doc_->Release();
    // TearDown releases doc_ again, so an empty document takes the place of the one just given up.
    doc_ = new SgmlDoc;
    EXPECT_EQ(Type("E")->UseCount(), before);
    // Only the DTD's own use is left once both documents are gone.
    EXPECT_EQ(Type("R")->UseCount(), 1u);
  }
};

// The wide case: 200,000 children and the root make 200,001 elements. A step that searched the
// sibling chain from its start for each child would become very slow here.
TEST_F(BigTreeTest, TwoHundredThousandSiblings) {
  std::string description = "<R>";
  for (int i = 0; i < 200000; ++i) description += "<E></E>";
  description += "</R>";
  Exercise(description, 200001);
}

// The deep case: 100,000 nested elements and the root. Walking, cloning or releasing with one
// function call per level would need as many stack frames, so the depth itself is what is tested.
TEST_F(BigTreeTest, HundredThousandLevels) {
  std::string description;
  for (int i = 0; i < 100000; ++i) description += "<E>";
  description += "x";
  for (int i = 0; i < 100000; ++i) description += "</E>";
  Exercise("<R>" + description + "</R>", 100001);
}

}  // namespace
}  // namespace vm
