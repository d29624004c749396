// The style-property family through its exports: property arrays and who frees their texts, the
// properties of elements and rules read and written, rules and qualified styles listed, and a
// style sheet's margins, print background and icons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "api/Vellumat.h"
#include "context/EntHandle.h"
#include "sgml/model/ElemNode.h"
#include "style/StyleSheet.h"

namespace vm {
namespace {

// Three groups of 33 properties, laid out one after the other; kStyle picks the middle one. Entry
// i of group g is at g * 33 + i.
constexpr int kProps = 99;
constexpr int kStyle = 1;

// A std::string cannot be built from a null pointer, so unset texts become a visible marker that
// can be compared and printed.
std::string TextOr(const char* text) { return text ? text : "(null)"; }

// A host's property array, given back to the engine when the test ends.
struct HostProps {
  // The array has no initializer, so it must be cleared before any export reads it. VmFreeProps,
  // for one, would otherwise inspect indeterminate pointers.
  HostProps() { VmClearProps(entries); }
  // A HostProps is local to the test body, so this runs before the fixture and its engine are
  // destroyed.
  ~HostProps() { VmFreeProps(entries); }
  char** get() { return entries; }
  // At(1, 9) reads entry 42. This is the raw entry, so an unset property gives "(null)", whereas
  // VmGetProp would give its default text.
  std::string At(int group, int index) { return TextOr(entries[group * 33 + index]); }
  char* entries[kProps];
};

class StylePropertyExports : public test::ManualFixture {
 protected:
  void SetUp() override {
    ManualFixture::SetUp();
    ssh_ = VmLoadSsh((Home() + "parts.ssh").c_str(), nullptr, nullptr, 0);
    ASSERT_NE(ssh_, 0);
    doc_ = VmLoadDoc((Home() + "parts.sgm").c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(doc_, 0);
    ElemNode* root = Doc(doc_)->Root();
    ASSERT_NE(root, nullptr);
    firstPart_ = root->FirstChild();
    // The second child is taken to be the last PART, and tests expect the OCCUR=Last rule for it.
    // Another PART added to the end of parts.sgm would break them.
    lastPart_ = firstPart_->NextSibling();
    ASSERT_NE(lastPart_, nullptr);
  }
  VmWord Tag(ElemNode* element) { return Handles().RegisterTag(Doc(doc_), element); }
  StyleSheet* Sheet() { return Handles().LookupSshHandle(HandleFromWord(ssh_)); }
  // The result is a std::set, so comparisons cover which rules exist but not their order. Each
  // text carries a prefix for the kind of rule, as in "A:PART" or "L:PARTS,PART".
  std::set<std::string> Rules(VmWord ssh) {
    std::set<std::string> rules;
    VmEnumStyles(ssh, &Collect, reinterpret_cast<VmWord>(&rules));
    return rules;
  }
  static VmWord Collect(VmWord text, VmWord userData) {
    // The text is copied while the procedure runs, so the test does not depend on how long the
    // pointer stays valid.
    reinterpret_cast<std::set<std::string>*>(userData)->insert(reinterpret_cast<const char*>(text));
    return 0;
  }

  VmWord ssh_ = 0;
  VmWord doc_ = 0;
  ElemNode* firstPart_ = nullptr;
  ElemNode* lastPart_ = nullptr;
};

// The display text of an unset property, by index.
const char* const kDefaults[33] = {
    "Inherit", "None",    "None",    "0",       "Inherit", "Block",   "Inherit",
    "Inherit", "Inherit", "Inherit", "Inherit", "Inherit", "Inherit", "Inherit",
    "Inherit", "None",    "None",    "0",       "Inherit", "Inherit", "Inherit",
    "0",       "Inherit", "None",    "None",    "No",      "None",    "No",
    "Inherit", "Inherit", "Inherit", "No",      "None"};

TEST_F(StylePropertyExports, ArraysReadDefaultsAndTakeOnlyValidTexts) {
  HostProps props;
  for (int group = 0; group < 3; ++group) {
    for (int index = 0; index < 33; ++index) {
      // The three groups share one table of defaults, and a cleared array reads the same texts
      // through VmGetProp.
      EXPECT_STREQ(VmGetPropDefault(group, index), kDefaults[index]) << group << "/" << index;
      EXPECT_STREQ(VmGetProp(props.get(), group, index), kDefaults[index]);
    }
  }
  EXPECT_EQ(VmPropsEmpty(props.get()), 1);
  ASSERT_EQ(VmSetProp(props.get(), kStyle, 7, "12"), 1);
  ASSERT_EQ(VmSetProp(props.get(), kStyle, 9, "Bold"), 1);
  // The rows build on each other and on the two properties set above. "Heavyish" is refused, so
  // the "Bold" from before still reads back; the empty text in the next row then clears it. "Note:
  // " stays in the array, which is why VmPropsEmpty answers 0 afterwards.
  struct Case {
    VmWord group, index;
    const char* value;
    VmWord result;
    const char* entry;  // what VmGetProp reads afterwards; none: out of range
  } cases[] = {
      {1, 7, "14", 1, "14"},
      {1, 7, "inherit", 1, "Inherit"},        // the default text clears the entry
      {1, 9, "Heavyish", 0, "Bold"},          // outside the domain: the old entry stays
      {1, 9, "", 1, "Inherit"},               // empty counts as none
      {0, 2, "Note: ", 1, "Note: "},
      {2, 33, "x", 0, nullptr},
      {1, 40, nullptr, 0, nullptr},
      {3, 0, "Show", 0, nullptr},
      {-1, 0, nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.index) + " " + TextOr(c.value));
    EXPECT_EQ(VmSetProp(props.get(), c.group, c.index, c.value), c.result);
    EXPECT_EQ(TextOr(VmGetProp(props.get(), c.group, c.index)), TextOr(c.entry));
  }
  EXPECT_EQ(VmGetPropDefault(1, 33), nullptr);
  EXPECT_EQ(VmPropsEmpty(props.get()), 0);
  VmFreeProps(props.get());
  // Freeing also resets the entries, so the array can be used again at once.
  EXPECT_EQ(VmPropsEmpty(props.get()), 1);
  // A text left in an array at the stop is the engine's to free.
  EXPECT_EQ(VmSetProp(props.get(), kStyle, 7, "9"), 1);
  engine_.Stop();
  // Clearing only drops the pointers and frees nothing. It is needed here because the stopped
  // engine has already released the text, and the HostProps destructor would otherwise pass a
  // stale pointer to VmFreeProps.
  VmClearProps(props.get());
}

// Texts the host put into its array itself are never freed by the engine: a literal and a text
// the host frees afterwards both survive every export that empties an array.
TEST_F(StylePropertyExports, HostTextsInAnArrayAreNotFreed) {
  HostProps props;
  char* own = static_cast<char*>(std::malloc(8));
  std::strcpy(own, "Arial");
  props.entries[kStyle * 33 + 6] = own;
  // A string literal must never reach free, so wrongly releasing this entry would most likely
  // crash the test.
  props.entries[kStyle * 33 + 7] = const_cast<char*>("12");
  EXPECT_EQ(VmSetStyleProps(ssh_, "NEW", 0, nullptr, props.get()), 1);
  VmFreeProps(props.get());
  EXPECT_EQ(VmPropsEmpty(props.get()), 1);

  // From here the same host text is placed in front of several exports in turn: VmSetProp replaces
  // it, and VmGetStyleProps and VmGetElementProps empty the array before filling it.
  props.entries[0] = own;
  EXPECT_EQ(VmSetProp(props.get(), 0, 0, "Hide"), 1);
  props.entries[1] = const_cast<char*>("literal");
  EXPECT_EQ(VmGetStyleProps(ssh_, "NEW", 0, nullptr, props.get()), 1);
  EXPECT_EQ(props.At(kStyle, 6), "Arial");
  props.entries[2] = own;
  VmWord tag = Tag(firstPart_);
  EXPECT_EQ(VmGetElementProps(ssh_, tag, 0, props.get()), 1);
  EXPECT_EQ(props.entries[2], nullptr);
  EXPECT_STREQ(own, "Arial");
  // By now no entry points to this text any more: entry 0 was replaced, entry 2 reset, and the
  // style entry overwritten. The host frees it once, after its last use.
  std::free(own);
}

TEST_F(StylePropertyExports, RulesAndQualifiedStylesRoundTrip) {
  HostProps props;
  ASSERT_EQ(VmGetStyleProps(ssh_, "PART", 0, nullptr, props.get()), 1);
  EXPECT_EQ(props.At(kStyle, 6), "Arial");
  EXPECT_EQ(props.At(kStyle, 7), "10");
  EXPECT_EQ(props.At(kStyle, 9), "(null)");
  // Qualifiers are matched without regard to case: the listing further down shows this one as "NOT
  // [ID]". The result holds the qualified style's own properties only, so the font of the rule is
  // absent.
  ASSERT_EQ(VmGetStyleProps(ssh_, "PART", 0, "not [id]", props.get()), 1);
  EXPECT_EQ(props.At(kStyle, 9), "Bold");
  EXPECT_EQ(props.At(kStyle, 6), "(null)");
  // A failed lookup does not leave the previous contents behind; the array comes back empty.
  EXPECT_EQ(VmGetStyleProps(ssh_, "PART", 0, "[ID]='x'", props.get()), 0);
  EXPECT_EQ(VmPropsEmpty(props.get()), 1);
  // A rule is identified by name and kind together. PART exists with kind 0 but not with kind 1,
  // and "PARTS,PART" exists with kind 3.
  EXPECT_EQ(VmGetStyleProps(ssh_, "PART", 1, nullptr, props.get()), 0);
  EXPECT_EQ(VmGetStyleProps(ssh_, "PARTS,PART", 3, nullptr, props.get()), 1);

  // A new rule and a new qualified style, read back as written.
  HostProps written;
  VmSetProp(written.get(), kStyle, 6, "Times");
  VmSetProp(written.get(), kStyle, 7, "16");
  VmSetProp(written.get(), 0, 2, "Step ");
  ASSERT_EQ(VmSetStyleProps(ssh_, "PARTS,PART", 1, nullptr, written.get()), 1);
  ASSERT_EQ(VmSetStyleProps(ssh_, "PART", 0, "[ID]='x'", written.get()), 1);
  // The null pass reads the new rule back, the other pass the new qualified style. The cast gives
  // both list items the type const char*, which the loop needs to deduce its type.
  for (const char* qualifier : {static_cast<const char*>(nullptr), "[ID]='x'"}) {
    const char* rule = qualifier ? "PART" : "PARTS,PART";
    ASSERT_EQ(VmGetStyleProps(ssh_, rule, qualifier ? 0 : 1, qualifier, props.get()), 1);
    // All 99 entries are compared, so a property that was never written but comes back set would
    // be noticed too.
    for (int i = 0; i < kProps; ++i)
      EXPECT_EQ(TextOr(props.entries[i]), TextOr(written.entries[i])) << rule << " " << i;
  }
  // A qualifier that does not compile makes nothing, not even the rule.
  EXPECT_EQ(VmSetStyleProps(ssh_, "FIG", 0, "[ID", written.get()), 0);
  EXPECT_EQ(Rules(ssh_).count("A:FIG"), 0u);
  // One text outside its domain refuses the whole array and changes nothing.
  HostProps bad;
  VmSetProp(bad.get(), kStyle, 6, "Courier");
  // The bad text is put into the array directly, because VmSetProp would refuse it.
  bad.entries[kStyle * 33 + 9] = const_cast<char*>("Heavyish");
  EXPECT_EQ(VmSetStyleProps(ssh_, "PART", 0, nullptr, bad.get()), 0);
  bad.entries[kStyle * 33 + 9] = nullptr;
  VmGetStyleProps(ssh_, "PART", 0, nullptr, props.get());
  // "Courier" was a valid text, yet it was not taken over either: the array is checked as a whole
  // before anything changes.
  EXPECT_EQ(props.At(kStyle, 6), "Arial");
  EXPECT_EQ(VmSetStyleProps(ssh_, "FIG", 0, nullptr, nullptr), 0);
  EXPECT_EQ(VmSetStyleProps(ssh_, nullptr, 0, nullptr, written.get()), 0);
  EXPECT_EQ(VmSetStyleProps(ssh_, "FIG", 9, nullptr, written.get()), 0);
}

TEST_F(StylePropertyExports, AnEmptyArrayDeletesOrClears) {
  HostProps empty, props;
  // A rule without qualified styles goes.
  ASSERT_EQ(VmSetStyleProps(ssh_, "PARTS", 0, nullptr, empty.get()), 1);
  EXPECT_EQ(VmGetStyleProps(ssh_, "PARTS", 0, nullptr, props.get()), 0);
  EXPECT_EQ(VmSetStyleProps(ssh_, "PARTS", 0, nullptr, empty.get()), 0) << "no rule";
  // A rule with qualified styles stays, without properties.
  ASSERT_EQ(VmSetStyleProps(ssh_, "PART", 0, nullptr, empty.get()), 1);
  ASSERT_EQ(VmGetStyleProps(ssh_, "PART", 0, nullptr, props.get()), 1);
  EXPECT_EQ(VmPropsEmpty(props.get()), 1);
  // With a qualifier, that qualified style goes.
  ASSERT_EQ(VmSetStyleProps(ssh_, "PART", 0, "NOT [ID]", empty.get()), 1);
  EXPECT_EQ(VmGetStyleProps(ssh_, "PART", 0, "NOT [ID]", props.get()), 0);
  // Removing one qualified style leaves the others of the same rule in place.
  EXPECT_EQ(VmGetStyleProps(ssh_, "PART", 0, "NOT [LANG]", props.get()), 1);
}

// The host may delete rules and qualified styles from inside the walks; every text gathered
// before still arrives, and the first non-zero answer ends the calls.
struct Walk {
  // The state of one walk. Here stopAt counts calls: with 2, the second call answers 7. The
  // default of 99 is more than any listing in these tests reaches.
  VmWord ssh;
  std::vector<std::string> seen;
  size_t stopAt = 99;
};

VmWord DropRules(VmWord text, VmWord userData) {
  auto* w = reinterpret_cast<Walk*>(userData);
  w->seen.emplace_back(reinterpret_cast<const char*>(text));
  // An array with no entries set is the request to delete. Every call repeats the deletions; after
  // the first one the rules are gone, and the 0 answered for them is ignored.
  char* empty[kProps] = {};
  for (const char* rule : {"PARTS", "#brake", "PART,#GIF"})
    VmSetStyleProps(w->ssh, rule, 0, nullptr, empty);
  return w->seen.size() == w->stopAt ? 7 : 0;
}

VmWord DropQualified(VmWord text, VmWord userData) {
  auto* w = reinterpret_cast<Walk*>(userData);
  w->seen.emplace_back(reinterpret_cast<const char*>(text));
  char* empty[kProps] = {};
  for (const char* qualifier : {"NOT [ID]", "NOT [LANG]", "[UNITS]='mm'"})
    VmSetStyleProps(w->ssh, "PART", 0, qualifier, empty);
  return w->seen.size() == w->stopAt ? 7 : 0;
}

TEST_F(StylePropertyExports, ListingsSurviveChangesFromTheProcedure) {
  EXPECT_EQ(Rules(ssh_), (std::set<std::string>{"A:PARTS", "A:PART", "L:PARTS,PART",
                                                "A:PART,#GIF", "A:#brake"}));
  // Five rules are gathered and the walk stops at the second, but the first call has already
  // deleted three of them.
  Walk rules{ssh_, {}, 2};
  EXPECT_EQ(VmEnumStyles(ssh_, DropRules, reinterpret_cast<VmWord>(&rules)), 7);
  EXPECT_EQ(rules.seen.size(), 2u);
  rules = Walk{ssh_, {}};
  HostProps extra;
  VmSetProp(extra.get(), kStyle, 7, "8");
  // Recreates two of the three deleted rules, so the next walk starts with four. All four texts
  // arrive although the first call deletes the two again, which leaves the pair expected at the
  // end.
  for (const char* rule : {"PARTS", "#brake"}) VmSetStyleProps(ssh_, rule, 0, nullptr, extra.get());
  EXPECT_EQ(VmEnumStyles(ssh_, DropRules, reinterpret_cast<VmWord>(&rules)), 0);
  EXPECT_EQ(rules.seen.size(), 4u);
  EXPECT_EQ(Rules(ssh_), (std::set<std::string>{"A:PART", "L:PARTS,PART"}));

  Walk qualified{ssh_, {}};
  EXPECT_EQ(VmEnumQualStyles(ssh_, "PART", 0, DropQualified, reinterpret_cast<VmWord>(&qualified)),
            0);
  EXPECT_EQ(qualified.seen, (std::vector<std::string>{"NOT [ID]", "NOT [LANG]", "[UNITS]='mm'"}));
  // The first walk deleted every qualified style, so this one makes no calls and the count stays
  // at 3.
  EXPECT_EQ(VmEnumQualStyles(ssh_, "PART", 0, DropQualified, reinterpret_cast<VmWord>(&qualified)),
            0);
  EXPECT_EQ(qualified.seen.size(), 3u) << "none left";
  EXPECT_EQ(VmEnumQualStyles(ssh_, "FIG", 0, DropQualified, reinterpret_cast<VmWord>(&qualified)),
            0);
}

// The element's rule merged with each qualified style that holds, in order; with an entity the
// conditions ask about the entity.
TEST_F(StylePropertyExports, ElementPropertiesMergeTheQualifiedStylesThatHold) {
  HostProps props;
  VmWord tag = Tag(firstPart_);
  VmWord brake = VmFindDocEnt(doc_, "brake");
  struct Case {
    const char* what;
    VmWord ent;
    const char* color;
  } cases[] = {{"element", 0, "(null)"}, {"with the entity", brake, "Red"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(VmGetElementProps(ssh_, tag, c.ent, props.get()), 1);
    EXPECT_EQ(props.At(kStyle, 6), "Arial");
    // The rule for PART says 10, so 14 must come from a qualified style that overrides it. "Arial"
    // stays from the rule because no matching style sets a font.
    EXPECT_EQ(props.At(kStyle, 7), "14");
    EXPECT_EQ(props.At(kStyle, 9), "Bold");
    EXPECT_EQ(props.At(kStyle, 10), c.color);
  }
  // The last PART's rule is the OCCUR=Last one, which has no qualified styles.
  ASSERT_EQ(VmGetElementProps(ssh_, Tag(lastPart_), 0, props.get()), 1);
  EXPECT_EQ(props.At(kStyle, 8), "Italic");
  // PART's own rule would give a size of 10. Its absence shows that a single rule is chosen for
  // the element, not that the PART rules are merged.
  EXPECT_EQ(props.At(kStyle, 7), "(null)");
  // No rule: an empty array and 1; an internal entity or a bad handle: 0.
  HostProps empty;
  ASSERT_EQ(VmSetStyleProps(ssh_, "PARTS", 0, nullptr, empty.get()), 1);
  // Having no rule is a valid result: 1 with an empty array. Only bad arguments, such as those
  // below, answer 0.
  EXPECT_EQ(VmGetElementProps(ssh_, Tag(Doc(doc_)->Root()), 0, props.get()), 1);
  EXPECT_EQ(VmPropsEmpty(props.get()), 1);
  EXPECT_EQ(VmGetElementProps(ssh_, tag, VmFindDocEnt(doc_, "text"), props.get()), 0);
  EXPECT_EQ(VmGetElementProps(ssh_, doc_, 0, props.get()), 0);
  EXPECT_EQ(VmGetElementProps(tag, tag, 0, props.get()), 0);
}

TEST_F(StylePropertyExports, RuleNamesForElementsAndEntities) {
  char buffer[64];
  VmWord kind = -1;
  struct Case {
    ElemNode* element;
    const char* name;
    VmWord kind;
  } elements[] = {{firstPart_, "PART", 0}, {lastPart_, "PARTS,PART", 3}};
  for (const Case& c : elements) {
    // Kind 3 together with the name identifies the OCCUR=Last rule, so both values are needed to
    // ask for it through VmGetStyleProps.
    EXPECT_STREQ(VmGetStyleName(ssh_, Tag(c.element), buffer, sizeof buffer, &kind), c.name);
    EXPECT_EQ(kind, c.kind);
  }
  VmWord first = Tag(firstPart_);
  EXPECT_EQ(VmGetStyleName(ssh_, first, nullptr, 10, &kind), nullptr);
  EXPECT_EQ(VmGetStyleName(ssh_, first, buffer, 0, &kind), nullptr);
  // The size includes the terminator: 3 leaves room for two characters, and the name is cut to
  // fit. The kind output may be null.
  EXPECT_STREQ(VmGetStyleName(ssh_, first, buffer, 3, nullptr), "PA");

  // The notation's rule, not the entity's: "#brake" is the formatter's for the reference.
  VmWord brake = VmFindDocEnt(doc_, "brake");
  EXPECT_STREQ(VmGetEntStyleName(ssh_, first, brake, buffer, sizeof buffer, &kind), "PART,#GIF");
  Entity* entity = Handles().LookupEntHandle(HandleFromWord(brake))->Declared();
  // The formatter's lookup and the export differ on purpose for the same element and entity, so
  // this line guards against making one simply call the other.
  EXPECT_EQ(Sheet()->FindEntityStyle(firstPart_, entity)->GetElementName(), "#brake");
  // The reference node itself: its own rule.
  ElemNode* reference = lastPart_->FirstChild();
  ASSERT_NE(reference, nullptr);
  EXPECT_STREQ(VmGetEntStyleName(ssh_, Tag(reference), brake, buffer, sizeof buffer, &kind),
               "PART,#GIF");
  // An entity without a notation: the element's rule; a notation without a rule: its name.
  EXPECT_STREQ(VmGetEntStyleName(ssh_, first, VmFindDocEnt(doc_, "text"), buffer, sizeof buffer,
                                 &kind),
               "PART");
  // Reset so that the check below proves the kind is written as 0 even when the name stands for a
  // rule that does not exist.
  kind = -1;
  VmWord xcdata = VmFindDocEnt(doc_, "xcdata");
  EXPECT_STREQ(VmGetEntStyleName(ssh_, first, xcdata, buffer, sizeof buffer, &kind), "#CGM");
  EXPECT_EQ(kind, 0);
  EXPECT_STREQ(VmGetEntStyleName(ssh_, first, xcdata, buffer, 3, &kind), "#C");
  HostProps empty;
  ASSERT_EQ(VmSetStyleProps(ssh_, "PART,#GIF", 0, nullptr, empty.get()), 1);
  // With the contextual rule deleted, the answer falls back to the bare name of the notation.
  EXPECT_STREQ(VmGetEntStyleName(ssh_, first, brake, buffer, sizeof buffer, &kind), "#GIF");
  EXPECT_EQ(VmGetEntStyleName(ssh_, first, 0, buffer, sizeof buffer, &kind), nullptr);
}

TEST_F(StylePropertyExports, MarginsBackgroundAndIcons) {
  VmWord margins[4] = {};
  ASSERT_EQ(VmGetSshMargins(ssh_, &margins[0], &margins[1], &margins[2], &margins[3]), 1);
  EXPECT_EQ(std::vector<VmWord>(margins, margins + 4),
            (std::vector<VmWord>{200, 100, -31000, -31000}));
  // Negative values and values beyond 16 bits are stored as given; -2500 and 70000 both read back
  // unchanged.
  ASSERT_EQ(VmSetSshMargins(ssh_, 5, -2500, 0, 70000), 1);
  // Null outputs are skipped, so a caller can ask for some of the margins only.
  ASSERT_EQ(VmGetSshMargins(ssh_, nullptr, &margins[1], nullptr, &margins[3]), 1);
  EXPECT_EQ(margins[1], -2500);
  EXPECT_EQ(margins[3], 70000);
  EXPECT_EQ(VmGetSshMargins(doc_, nullptr, nullptr, nullptr, nullptr), 0);

  char buffer[32];
  EXPECT_STREQ(VmGetSshPrintBackground(ssh_, buffer, sizeof buffer), "Workshop copy");
  EXPECT_STREQ(VmGetSshPrintBackground(ssh_, buffer, 5), "Work");
  ASSERT_EQ(VmSetSshPrintBackground(ssh_, "Draft"), 1);
  EXPECT_STREQ(VmGetSshPrintBackground(ssh_, buffer, sizeof buffer), "Draft");
  ASSERT_EQ(VmSetSshPrintBackground(ssh_, nullptr), 1);
  // After removal the getter answers null, not an empty text.
  EXPECT_EQ(VmGetSshPrintBackground(ssh_, buffer, sizeof buffer), nullptr);

  // Each row calls one of two lookups through a function pointer. Case does not matter for the
  // icon name. A missing mask gives 0, and "warnmask" is found only as the mask of "warn", not as
  // an icon.
  struct Icon {
    const char* asked;
    VmWord (*find)(VmWord, const char*);
    const char* entity;
  } icons[] = {{"WARN", VmGetSshIconEnt, "warn"},
               {"warn", VmGetSshIconMaskEnt, "warnmask"},
               {"note", VmGetSshIconEnt, "note"},
               {"note", VmGetSshIconMaskEnt, "(null)"},
               {"warnmask", VmGetSshIconEnt, "(null)"}};
  for (const Icon& icon : icons) {
    VmWord hent = icon.find(ssh_, icon.asked);
    EXPECT_EQ(TextOr(VmGetEntName(hent)), icon.entity) << icon.asked;
    if (hent) {
      EXPECT_EQ(VmGetEntType(hent), 13);
      // Each handle found this way is the caller's to unlock.
      VmUnlockHandle(hent);
    }
  }
  VmWord gif = VmFindSshNotation(ssh_, "gif");
  EXPECT_STREQ(VmGetNotationName(gif), "GIF");
  EXPECT_STREQ(VmGetSystemId(gif), "gifview");
  EXPECT_EQ(VmFindSshNotation(ssh_, "PNG"), 0);
  VmUnlockHandle(gif);

  // The count is taken after the handles above were unlocked, so any difference after the
  // enumeration comes from the enumeration itself.
  const int before = Handles().Count();
  std::set<std::string> names;
  auto collect = [](VmWord hent, VmWord userData) -> VmWord {
    reinterpret_cast<std::set<std::string>*>(userData)->insert(TextOr(VmGetEntName(hent)));
    return 0;
  };
  EXPECT_EQ(VmEnumSshIcons(ssh_, collect, reinterpret_cast<VmWord>(&names)), 0);
  EXPECT_EQ(names, (std::set<std::string>{"warn", "note"}));
  EXPECT_EQ(Handles().Count(), before) << "every icon handle unlocked after its call";
  EXPECT_EQ(VmEnumSshIcons(ssh_, [](VmWord, VmWord) -> VmWord { return 3; }, 0), 3);
}

// Changes made through the exports reach the file the writer saves, a new qualified style too.
TEST_F(StylePropertyExports, ASavedSheetReadsBackWithTheSameRules) {
  HostProps props, read;
  VmSetProp(props.get(), kStyle, 7, "18");
  VmSetProp(props.get(), 2, 2, " (end)");
  // The edits cover a new rule, a new qualified style, a deleted rule and changed margins, so the
  // saved file must reflect removals as well as additions.
  ASSERT_EQ(VmSetStyleProps(ssh_, "PARTS,PART", 1, nullptr, props.get()), 1);
  ASSERT_EQ(VmSetStyleProps(ssh_, "PART", 0, "[TYPE]='note'", props.get()), 1);
  HostProps empty;
  ASSERT_EQ(VmSetStyleProps(ssh_, "#brake", 0, nullptr, empty.get()), 1);
  ASSERT_EQ(VmSetSshMargins(ssh_, 300, -31000, 400, 500), 1);
  const std::string saved = Home() + "saved.ssh";
  ASSERT_EQ(VmSaveSshAs(ssh_, saved.c_str()), 1);
  VmWord again = VmLoadSsh(saved.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(again, 0);
  // The loaded sheet must be a separate one; otherwise the comparisons below would compare the
  // edited sheet with itself.
  ASSERT_NE(again, ssh_);
  EXPECT_EQ(Rules(again), Rules(ssh_));
  ASSERT_EQ(VmGetStyleProps(again, "PART", 0, "[TYPE]='note'", read.get()), 1);
  // The leading space in " (end)" has to survive the file as well, since every entry is compared
  // exactly.
  for (int i = 0; i < kProps; ++i) EXPECT_EQ(TextOr(read.entries[i]), TextOr(props.entries[i]));
  ASSERT_EQ(VmGetStyleProps(again, "PARTS,PART", 1, nullptr, read.get()), 1);
  EXPECT_EQ(read.At(kStyle, 7), "18");
  VmWord margins[4] = {};
  VmGetSshMargins(again, &margins[0], &margins[1], &margins[2], &margins[3]);
  EXPECT_EQ(std::vector<VmWord>(margins, margins + 4),
            (std::vector<VmWord>{300, -31000, 400, 500}));
}

}  // namespace
}  // namespace vm
