// DTDs, element types, content models and attribute definitions.
#include "sgml/model/Dtd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ContentModel.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"

namespace vm {
namespace {

// Pins down how a DTD shares what it stores: one element type for a name, one definition for equal
// attribute declarations, and counted lists that several types can hold. The helpers turn short
// literals into atoms, name groups and definition lists, and the tests then compare pointers and
// use counts to tell sharing from copying. An attribute set has three lists: declared definitions
// in list 0, shared ones in list 1 and undeclared ones in list 2. The merge tests follow
// definitions into these lists up to a common limit of 100, and the lookup tests show which list
// answers first.
CountedRef<Atom> Name(const char* text) { return Atom::Intern(EngineNameTable(), text); }

// Builds a new list at each call, so when two declarations with equal groups reach one definition,
// it is the names that matched and not the list's address.
std::unique_ptr<NameList> Group(std::vector<const char*> names) {
  auto list = std::make_unique<NameList>();
  for (const char* n : names) list->Append(new NameListItem(n));
  return list;
}

// The default decides the kind: without one the attribute is implied, with one the kind is 0.
// Cdata(dtd, "B") and Cdata(dtd, "B", "x") are therefore two different definitions of B.
AttrDef* Cdata(Dtd& dtd, const char* name, const char* defaultValue = nullptr) {
  return dtd.DefineAttr(Name(name), kReservedCdata, defaultValue ? 0 : kReservedImplied, 0,
                        nullptr, defaultValue ? Name(defaultValue) : nullptr);
}

// A list of CDATA definitions named prefix0, prefix1, ...
CountedRef<AttrDefList> DefList(Dtd& dtd, const std::string& prefix, int count) {
  std::vector<AttrDef*> defs;
  // DefList(dtd, "A", 2) gives A0 and A1. The temporary string lives until the end of the
  // statement, long enough for the call that reads it.
  for (int i = 0; i < count; ++i) defs.push_back(Cdata(dtd, (prefix + std::to_string(i)).c_str()));
  return AttrDefList::Create(defs.data(), defs.size());
}

// Keeps the order given, which matters because a lookup depends on a definition's position in its
// list.
CountedRef<AttrDefList> ListOf(std::vector<AttrDef*> defs) {
  return AttrDefList::Create(defs.data(), defs.size());
}

std::string Names(const CountedRef<AttrDefList>& list) {
  std::string out;
  // A missing list reads as "none" while a list without definitions would give an empty string, so
  // the tables can tell the two apart.
  if (!list) return "none";
  for (AttrDef* def : list->Defs()) out += std::string(out.empty() ? "" : ",") + def->NameText();
  return out;
}

TEST(ElementTypeTest, FindOrCreateReachesOneTypeForDeclaredAndUndeclared) {
  Dtd dtd;
  CountedRef<Atom> para = Name("PARA");
  ElementType* undeclared = ElementType::FindOrCreate(dtd.ElemTypes(), para.Get());
  undeclared->SetFlags(kElemCharData);
  ElementType* declared = ElementType::FindOrCreate(dtd.ElemTypes(), para.Get());
  // The test's own reference to the name goes before the checks, so the type has to be found
  // without its help.
  para.Reset();
  EXPECT_EQ(declared, undeclared);
  EXPECT_EQ(dtd.FindElemType("PARA"), declared);
  // Two calls and still one use, the table's: FindOrCreate lends its result, and a caller must not
  // release it.
  EXPECT_EQ(declared->UseCount(), 1u);
}

TEST(ElementTypeTest, CopySharesAttributeListsAndContentModel) {
  Dtd dtd;
  CountedRef<ElementType> source = MakeCounted<ElementType>("SECT");
  ElementType& type = *source;
  type.SetFlags(kElemOmitEnd | kElemEmpty);
  type.SetModel(MakeCounted<ContentModel>(std::make_unique<ContentToken>('*')));
  type.Attrs().lists[0] = DefList(dtd, "A", 2);
  type.Attrs().lists[2] = DefList(dtd, "U", 1);

  CountedRef<ElementType> copy = ElementType::Copy(source.Get());
  EXPECT_STREQ(copy->NameText(), "SECT");
  EXPECT_EQ(copy->Name(), type.Name());
  // The literal also pins the values of the two flags that were set by name above.
  EXPECT_EQ(copy->Flags(), 0x41);
  EXPECT_EQ(copy->Model(), type.Model());
  EXPECT_EQ(type.Model()->UseCount(), 2u);
  // The same list object, not an equal one; a missing list stays missing in the copy.
  EXPECT_EQ(copy->Attrs().lists[0], type.Attrs().lists[0]);
  EXPECT_EQ(copy->Attrs().lists[1], nullptr);
  EXPECT_EQ(type.Attrs().lists[0]->UseCount(), 2u);
  EXPECT_EQ(type.Attrs().lists[2]->UseCount(), 2u);
  EXPECT_EQ(copy->Used(), 0);
  EXPECT_EQ(copy->UserSlot(), nullptr);
  // Dropping the copy brings the counts from 2 back to 1, so copying took uses that the copy gives
  // back.
  copy.Reset();
  EXPECT_EQ(type.Model()->UseCount(), 1u);
  EXPECT_EQ(type.Attrs().lists[0]->UseCount(), 1u);
}

TEST(ElementTypeTest, TypeOutlivesItsDtdWhileANodeHoldsIt) {
  CountedRef<Dtd> dtd = MakeCounted<Dtd>();
  CountedRef<Atom> name = Name("NOTE");
  ElementType* type = ElementType::FindOrCreate(dtd->ElemTypes(), name.Get());
  name.Reset();
  type->SetFlags(kElemOmitEnd | kElemEmpty);
  type->Attrs().lists[0] = DefList(*dtd, "N", 1);
  SgmlDoc* doc = new SgmlDoc;
  // Comes before the first node is made in the document's arena.
  doc->BeginBuild();
  ElemNode* node = ElemNode::Make(doc->GetArena(), type, 0);
  ElemNode::Make(doc->GetArena(), type, 1);
  EXPECT_EQ(type->UseCount(), 2u);  // the DTD's and the document's, however many nodes
  // Leaves the type with the document's use alone. Its attribute list has to survive as well,
  // since N0 is read through it below.
  dtd.Reset();
  EXPECT_STREQ(node->TypeNameText(), "NOTE");
  EXPECT_EQ(node->Type()->Flags(), 0x41);
  EXPECT_STREQ(node->Type()->Attrs().GetAt(0)->NameText(), "N0");
  doc->Release();  // the last use: LeakSanitizer sees whether the type went
}

TEST(ContentTokenTest, OccurrenceFromItsCharacter) {
  // Only '?', '*' and '+' change the occurrence; another character, such as 'x', counts as 1 just
  // like the blank.
  struct Case {
    char c;
    int occurrence;
  } cases[] = {{'?', 0}, {' ', 1}, {'x', 1}, {'*', 2}, {'+', 3}};
  for (const Case& c : cases) EXPECT_EQ(ContentToken(c.c).Occurrence(), c.occurrence) << c.c;
}

TEST(DefineAttrTest, EqualDeclarationsShareOneDefinition) {
  Dtd dtd;
  AttrDef* first = dtd.DefineAttr(Name("TYPE"), kReservedToken, 0, 0, Group({"A", "B"}), Name("A"));
  AttrDef* same = dtd.DefineAttr(Name("TYPE"), kReservedToken, 0, 0, Group({"A", "B"}), Name("A"));
  AttrDef* otherDefault =
      dtd.DefineAttr(Name("TYPE"), kReservedToken, 0, 0, Group({"A", "B"}), Name("B"));
  AttrDef* otherGroup =
      dtd.DefineAttr(Name("TYPE"), kReservedToken, 0, 0, Group({"A", "C"}), Name("A"));
  AttrDef* shorterGroup =
      dtd.DefineAttr(Name("TYPE"), kReservedToken, 0, 0, Group({"A"}), Name("A"));
  EXPECT_EQ(same, first);
  // The second, equal declaration added no use, so the pointer returned by DefineAttr is borrowed.
  EXPECT_EQ(first->UseCount(), 1u);
  EXPECT_NE(otherDefault, first);
  EXPECT_NE(otherGroup, first);
  // {"A"} is the beginning of {"A", "C"}, so a comparison that stopped at the end of the shorter
  // group would wrongly join them.
  EXPECT_NE(shorterGroup, otherGroup);
  CountedRef<Atom> type = Name("TYPE");
  AttrGroup* group = dtd.FindAttrGroup(type.Get());
  type.Reset();
  int count = 0;
  for (AttrDef* d = group->FirstDef(); d; d = d->NextDef()) ++count;
  // Five declarations were made and one was shared, which leaves four.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(group->FirstDef(), shorterGroup);  // most recent first
}

// Past the point where a name's definitions are indexed, equal parts still share one definition,
// and of two that became equal (a flag changed later) the most recent answers.
TEST(DefineAttrTest, ManyDefinitionsOfOneNameShareAsFew) {
  Dtd dtd;
  // A number gives both the group and the default: define(3, 0) declares the group x, v3 with the
  // default v3. Equal arguments thus give equal parts built from new objects.
  auto define = [&dtd](int i, int flags) {
    const std::string value = "v" + std::to_string(i);
    return dtd.DefineAttr(Name("A"), kReservedToken, 0, flags, Group({"x", value.c_str()}),
                          Name(value.c_str()));
  };
  std::vector<AttrDef*> defs;
  for (int i = 0; i < 200; ++i) defs.push_back(define(i, 0));
  // The second round declares the same 200 again and has to reach the first round's definitions
  // without adding a use.
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(define(i, 0), defs[i]) << i;
    EXPECT_EQ(defs[i]->UseCount(), 1u) << i;
  }
  // The same names in another order make a different group, so this adds definition 201.
  EXPECT_NE(dtd.DefineAttr(Name("A"), kReservedToken, 0, 0, Group({"v3", "x"}), Name("v3")), defs[3]);
  // Differs from defs[3] in its flags alone and becomes definition 202.
  AttrDef* flagged = define(3, kAttrDefNotIdref);
  EXPECT_NE(flagged, defs[3]);
  // From here on two definitions have equal parts, and the search has to settle on the newer one.
  flagged->SetFlags(0);
  EXPECT_EQ(define(3, 0), flagged);
  CountedRef<Atom> name = Name("A");
  int count = 0;
  for (AttrDef* d = dtd.FindAttrGroup(name.Get())->FirstDef(); d; d = d->NextDef()) ++count;
  // The 200 of the first round, the reordered group and the flagged one; the last call found its
  // definition and added nothing.
  EXPECT_EQ(count, 202);
}

TEST(AttrDefSetTest, MergeDeclaredKeepsListZeroAndAddsOnlyNewNames) {
  Dtd dtd;
  AttrDefSet set;
  CountedRef<AttrDefList> first = ListOf({Cdata(dtd, "A"), Cdata(dtd, "B")});
  AttrDefSet::MergeDeclared(set, first.Get());
  // Merging into an empty set takes the given list itself, without a copy.
  EXPECT_EQ(set.lists[0], first);
  CountedRef<AttrDefList> again = ListOf({Cdata(dtd, "B", "x"), Cdata(dtd, "C")});
  AttrDefSet::MergeDeclared(set, again.Get());
  // B is known by name although its default differs, so only C is appended.
  EXPECT_EQ(Names(set.lists[0]), "A,B,C");
  EXPECT_EQ(set.Find("B")->DefaultValue(), nullptr);  // the first B stays
  CountedRef<AttrDefList> nothingNew = ListOf({Cdata(dtd, "A")});
  AttrDefList* before = set.lists[0].Get();
  AttrDefSet::MergeDeclared(set, nothingNew.Get());
  // With nothing to add, list 0 remains the same object.
  EXPECT_EQ(set.lists[0], before);
}

// One merge of a shared list into a set whose lists 0 and 1 may already be filled. Names found in
// list 0 are left out of the result, and a list 1 that is already there is not touched.
struct SharedCase {
  const char* name;
  std::vector<const char*> list0;  // empty: none
  std::vector<const char*> list1;  // empty: none
  std::vector<const char*> shared;
  const char* expected;            // list 1 afterwards
  // True where no name had to be left out, so that list 1 is the given list itself; false where it
  // was filtered, left empty or already filled.
  bool sharesGivenList;
};

TEST(AttrDefSetTest, MergeSharedTable) {
  const SharedCase cases[] = {
      {"filled list 1 stays", {}, {"Z"}, {"A", "B"}, "Z", false},
      {"every name excluded", {"A", "B"}, {}, {"A", "B"}, "none", false},
      {"nothing excluded", {"X"}, {}, {"A", "B"}, "A,B", true},
      {"empty list 0", {}, {}, {"A", "B"}, "A,B", true},
      {"some excluded", {"A"}, {}, {"A", "B", "C"}, "B,C", false},
  };
  for (const SharedCase& c : cases) {
    // A new DTD for each row keeps one row's definitions out of the next.
    Dtd dtd;
    auto make = [&](const std::vector<const char*>& names) -> CountedRef<AttrDefList> {
      // No names means a null list rather than an empty one, which is what the rows marked "none"
      // stand for.
      if (names.empty()) return nullptr;
      std::vector<AttrDef*> defs;
      for (const char* n : names) defs.push_back(Cdata(dtd, n));
      return ListOf(defs);
    };
    AttrDefSet set;
    set.lists[0] = make(c.list0);
    set.lists[1] = make(c.list1);
    CountedRef<AttrDefList> shared = make(c.shared);
    AttrDefSet::MergeShared(set, shared.Get());
    EXPECT_EQ(Names(set.lists[1]), c.expected) << c.name;
    EXPECT_EQ(set.lists[1] == shared, c.sharesGivenList) << c.name;
  }
}

TEST(AttrDefSetTest, MergesStopAtOneHundred) {
  Dtd dtd;
  AttrDefSet set;
  CountedRef<AttrDefList> ninety = DefList(dtd, "D", 90);
  CountedRef<AttrDefList> twenty = DefList(dtd, "E", 20);
  AttrDefSet::MergeDeclared(set, ninety.Get());
  AttrDefSet::MergeDeclared(set, twenty.Get());
  EXPECT_EQ(set.lists[0]->Count(), 100u);
  // 90 and 20 would make 110, so only E0 to E9 fit and E9 takes the last index, 99.
  EXPECT_STREQ(set.lists[0]->At(99)->NameText(), "E9");

  AttrDefSet other;
  CountedRef<AttrDefList> shared = DefList(dtd, "S", 20);
  AttrDefSet::MergeDeclared(other, ninety.Get());
  AttrDefSet::MergeShared(other, shared.Get());
  // The limit covers the set and not a single list: 90 in list 0 leave room for 10 of the 20
  // shared definitions.
  EXPECT_EQ(other.lists[1]->Count(), 10u);
  EXPECT_EQ(other.Count(), 100u);
}

TEST(AttrDefSetTest, AddUndeclaredSharesOneDefinitionAndStopsAtOneHundred) {
  Dtd dtd;
  CountedRef<ElementType> typeA = MakeCounted<ElementType>("A");
  CountedRef<ElementType> typeB = MakeCounted<ElementType>("B");
  ElementType& a = *typeA;
  ElementType& b = *typeB;
  AttrDef* onA = AttrDefSet::AddUndeclared(a.Attrs(), "COLOUR", dtd);
  AttrDef* onB = AttrDefSet::AddUndeclared(b.Attrs(), "COLOUR", dtd);
  // Both elements get the one definition that the DTD keeps for this name.
  EXPECT_EQ(onA, onB);
  EXPECT_EQ(onA->DeclaredValue(), kReservedCdata);
  EXPECT_EQ(onA->DefaultKind(), kReservedImplied);
  AttrDefSet::AddUndeclared(a.Attrs(), "SIZE", dtd);
  EXPECT_EQ(Names(a.Attrs().lists[2]), "COLOUR,SIZE");
  EXPECT_EQ(a.Attrs().lists[0], nullptr);

  // Together with COLOUR and SIZE in list 2 these 98 fill the set to exactly 100, so the next
  // addition has to answer null and change nothing.
  CountedRef<AttrDefList> full = DefList(dtd, "F", 98);
  AttrDefSet::MergeDeclared(a.Attrs(), full.Get());
  full.Reset();
  EXPECT_EQ(a.Attrs().Count(), 100u);
  EXPECT_EQ(AttrDefSet::AddUndeclared(a.Attrs(), "MORE", dtd), nullptr);
  EXPECT_EQ(a.Attrs().Count(), 100u);
}

TEST(AttrDefSetTest, FindSearchesTheListsInOrderEachFromItsEnd) {
  Dtd dtd;
  AttrDefSet set;
  // The three definitions of A differ in their defaults; otherwise DefineAttr would return one and
  // the test could not tell which list answered.
  AttrDef* firstA = Cdata(dtd, "A");
  AttrDef* lastA = Cdata(dtd, "A", "late");
  AttrDef* sharedA = Cdata(dtd, "A", "shared");
  AttrDef* token = dtd.DefineAttr(Name("KIND"), kReservedToken, 0, 0, Group({"Big", "Small"}),
                                  nullptr);
  AttrDef* notation = dtd.DefineAttr(Name("FMT"), kReservedNotation, 0, 0, Group({"TIFF"}),
                                     Name("TIFF"));
  set.lists[0] = ListOf({firstA, lastA});
  set.lists[1] = ListOf({sharedA, token});
  set.lists[2] = ListOf({notation});
  // Case does not matter here. List 0 is searched from its end, so lastA hides firstA, and list 1
  // with sharedA is not reached.
  EXPECT_EQ(set.Find("a"), lastA);
  CountedRef<Atom> a = Name("A");
  EXPECT_EQ(set.FindByAtom(a.Get()), lastA);
  a.Reset();
  EXPECT_EQ(set.FindByToken("small"), token);
  EXPECT_EQ(set.FindByToken("none"), nullptr);
  EXPECT_EQ(set.FindByType(kReservedNotation), notation);
  EXPECT_EQ(set.Count(), 5u);
  // Indexes run on through the lists: 0 and 1 are in list 0, 2 and 3 in list 1, 4 in list 2, and 5
  // is past the end.
  EXPECT_EQ(set.GetAt(2), sharedA);
  EXPECT_EQ(set.GetAt(4), notation);
  EXPECT_EQ(set.GetAt(5), nullptr);
}

TEST(AttrDefSetTest, FindAttrValueIsCaseBlindAndFallsBackToTheDefault) {
  Dtd dtd;
  AttrDefSet set;
  AttrDef* align = Cdata(dtd, "ALIGN", "left");
  AttrDef* note = Cdata(dtd, "NOTE");
  set.lists[0] = ListOf({align, note});
  AttrValue given(align, std::string_view("right"));
  // Value arrays end with a null pointer, so an array holding only that means no attribute was
  // specified.
  AttrValue* values[] = {&given, nullptr};
  AttrValue* none[] = {nullptr};
  EXPECT_STREQ(SgmlFindAttrValue("align", values, &set), "right");
  EXPECT_STREQ(SgmlFindAttrValue("Align", none, &set), "left");
  EXPECT_STREQ(SgmlFindAttrValue("ALIGN", nullptr, &set), "left");
  // NOTE is neither specified nor has a default, so there is nothing to answer.
  EXPECT_EQ(SgmlFindAttrValue("NOTE", values, &set), nullptr);
  EXPECT_EQ(SgmlFindAttrValue("ALIGN", none, nullptr), nullptr);
}

TEST(NameListTest, SplitAndEquality) {
  NameList list;
  SplitNameList(list, "a bb c ");
  // The blank at the end does not start a fourth name.
  EXPECT_EQ(list.Count(), 3);
  NameList same;
  SplitNameList(same, "a bb c");
  EXPECT_TRUE(NameList::Equals(&list, &same));
  NameList other;
  SplitNameList(other, "a bb");
  EXPECT_FALSE(NameList::Equals(&list, &other));
  EXPECT_TRUE(NameList::Equals(nullptr, nullptr));
}

}  // namespace
}  // namespace vm
