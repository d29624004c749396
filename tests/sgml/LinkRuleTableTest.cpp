// TAGLINK and ATTLINK rules.
#include "sgml/model/LinkRuleTable.h"

#include <gtest/gtest.h>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "support/DocBuilder.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Checks which link rule an element gets and how rules mark a DTD and pass between tables. Each
// test declares attributes on a DTD, fills a table with tag rules, attribute rules or both, and
// then builds a small document from markup and looks up the children of its root. Tag rules are
// found by element name, attribute rules by the name and value of an attribute. Tests that look up
// attribute rules call MarkDtd after the rules and declarations are in place and before the
// document is built.
CountedRef<Atom> Name(const char* text) { return Atom::Intern(EngineNameTable(), text); }

class LinkRuleTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The document goes first because its elements were built on the types of the DTD.
    doc_->Release();
    dtd_->Release();
  }
  ElementType* Type(const char* name) {
    return ElementType::FindOrCreate(dtd_->ElemTypes(), Name(name).Get());
  }
  AttrDef* Declare(const char* element, const char* name, const char* defaultValue) {
    // Without a default the attribute is implied, so an element that leaves it out has no value
    // and fails a condition on it.
    AttrDef* def = dtd_->DefineAttr(Name(name), kReservedCdata, defaultValue ? 0 : kReservedImplied,
                                    0, nullptr, defaultValue ? Name(defaultValue) : nullptr);
    // Merging adds to what the type already has, so two calls for P leave it with both attributes
    // in the order of the calls.
    AttrDefSet::MergeDeclared(Type(element)->Attrs(), AttrDefList::Create(&def, 1).Get());
    return def;
  }
  ElemNode* Child(int i) {
    // Counts from 0 and does not check for the end of the list, so i must name an existing child.
    ElemNode* e = doc_->Root()->FirstChild();
    while (i-- > 0) e = e->NextSibling();
    return e;
  }
  // Turns a missing rule into text, so that found and not found can be compared in the same way.
  const char* TypeOf(const LinkRule* rule) { return rule ? rule->TypeText() : "none"; }

  test::TestContext context_;
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = new SgmlDoc;
  LinkRuleTable table_;
};

TEST_F(LinkRuleTableTest, TagLinkWithAndWithoutCondition) {
  Declare("XREF", "TARGET", nullptr);
  Declare("NOTE", "KIND", "foot");
  table_.AddTagLink("GNLINK", nullptr, "GRAPHNAV", nullptr);
  // The second argument names an attribute that must have a value. The XREF without TARGET gets no
  // rule, the one with target=t1 does.
  table_.AddTagLink("XREF", "TARGET", "TEI-P3", "v");
  table_.AddTagLink("NOTE", "KIND", "NOTE", nullptr);
  test::BuildDoc(*dtd_, *doc_,
                 "<D><GNLINK>a</GNLINK><XREF>b</XREF><XREF target=t1>c</XREF><NOTE>d</NOTE></D>");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(0))), "GRAPHNAV");
  EXPECT_EQ(table_.FindForElem(*Child(0))->ValueText(), nullptr);
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(1))), "none");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(2))), "TEI-P3");
  EXPECT_STREQ(table_.FindForElem(*Child(2))->ValueText(), "v");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(3))), "NOTE");  // the default counts
  EXPECT_STREQ(TypeOf(table_.FindForElem(*doc_->Root())), "none");
}

TEST_F(LinkRuleTableTest, ASecondRuleFollowsTheFirst) {
  Declare("XREF", "TARGET", nullptr);
  // Rules for one name are tried in the order they were added. An XREF without TARGET fails FIRST
  // and stops at SECOND, so THIRD is not reached; with TARGET, FIRST wins although the other two
  // would also fit.
  table_.AddTagLink("XREF", "TARGET", "FIRST", nullptr);
  table_.AddTagLink("XREF", nullptr, "SECOND", nullptr);
  table_.AddTagLink("XREF", nullptr, "THIRD", nullptr);
  test::BuildDoc(*dtd_, *doc_, "<D><XREF>b</XREF><XREF target=t>c</XREF></D>");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(0))), "SECOND");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(1))), "FIRST");
}

TEST_F(LinkRuleTableTest, AttLinkMatchesCaseBlindFromTheLastDefinition) {
  Declare("P", "ROLE", nullptr);
  // HREF has to be declared after ROLE: the second child matches a rule for each, and the later
  // declaration decides.
  Declare("P", "HREF", nullptr);
  table_.AddAttLink("ROLE", "Link", nullptr, "BY-ROLE", nullptr);
  table_.AddAttLink("HREF", "x", nullptr, "BY-HREF", nullptr);
  // The third argument is a further condition: href=y counts only on an element that also has a
  // ROLE value, whatever that value is.
  table_.AddAttLink("HREF", "y", "ROLE", "Y-WITH-ROLE", nullptr);
  table_.MarkDtd(*dtd_);
  test::BuildDoc(*dtd_, *doc_,
                 "<D><P role=LINK>a</P><P role=link href=X>b</P><P href=y>c</P>"
                 "<P href=y role=other>d</P><P role=none>e</P></D>");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(0))), "BY-ROLE");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(1))), "BY-HREF");  // HREF is declared last
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(2))), "none");     // the condition fails
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(3))), "Y-WITH-ROLE");
  // Here none is TypeOf's text for a missing rule, not the ROLE value of the same spelling.
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(4))), "none");
}

TEST_F(LinkRuleTableTest, MarkDtdSetsTheTypeAndDefinitionFlags) {
  AttrDef* role = Declare("P", "ROLE", nullptr);
  AttrDef* roleWithDefault = Declare("Q", "ROLE", "x");
  AttrDef* other = Declare("P", "OTHER", nullptr);
  // Creates the type before MarkDtd runs, so that there is something to flag.
  Type("XREF");
  table_.AddTagLink("XREF", nullptr, "T", nullptr);
  table_.AddAttLink("ROLE", "v", nullptr, "T", nullptr);
  table_.MarkDtd(*dtd_);
  EXPECT_EQ(Type("XREF")->Flags(), kElemTagLink);
  // An attribute rule flags the attribute definition, not the element type that carries it.
  EXPECT_EQ(Type("P")->Flags(), 0);
  EXPECT_EQ(role->Flags(), kAttrDefAttLink);
  // Attribute rules name no element, so the ROLE definitions of both P and Q are flagged.
  EXPECT_EQ(roleWithDefault->Flags(), kAttrDefAttLink);
  EXPECT_EQ(other->Flags(), 0);
  EXPECT_TRUE(table_.HasTagLinks("XREF"));
  EXPECT_FALSE(table_.HasTagLinks("P"));
  EXPECT_TRUE(table_.HasAttLinks("ROLE"));
  EXPECT_FALSE(LinkRuleTable().HasAttLinks("ROLE"));
}

TEST_F(LinkRuleTableTest, CopyFromSkipsNamesAlreadyPresent) {
  LinkRuleTable other;
  other.AddTagLink("XREF", nullptr, "OTHER-XREF", nullptr);
  other.AddTagLink("FIG", "ALT", "OTHER-FIG", "f");
  other.AddAttLink("ROLE", "a", nullptr, "OTHER-A", nullptr);
  // Two rules under one name: both must be copied, since only names present before the copy are
  // skipped. The child with role=b proves that the second arrived.
  other.AddAttLink("ROLE", "b", nullptr, "OTHER-B", nullptr);
  other.AddAttLink("HREF", "h", nullptr, "OTHER-H", nullptr);
  table_.AddTagLink("XREF", nullptr, "OWN-XREF", nullptr);
  table_.AddAttLink("HREF", "h", nullptr, "OWN-H", nullptr);
  table_.CopyFrom(other);
  Declare("FIG", "ALT", "d");
  Declare("P", "ROLE", nullptr);
  Declare("P", "HREF", nullptr);
  // Runs after CopyFrom, so that the copied attribute rules take part in the marking.
  table_.MarkDtd(*dtd_);
  test::BuildDoc(*dtd_, *doc_,
                 "<D><XREF>a</XREF><FIG>b</FIG><P role=b>c</P><P href=h>d</P></D>");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(0))), "OWN-XREF");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(1))), "OTHER-FIG");
  EXPECT_STREQ(table_.FindForElem(*Child(1))->ValueText(), "f");
  EXPECT_STREQ(table_.FindForElem(*Child(1))->Condition()->Text(), "ALT");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(2))), "OTHER-B");
  EXPECT_STREQ(TypeOf(table_.FindForElem(*Child(3))), "OWN-H");
}

}  // namespace
}  // namespace vm
