// The notation table: the built-in rules, the host's rules in front of, among or after them,
// replacing and removing rules, and formats for entities and inline data.
#include <gtest/gtest.h>

#include "api/Vellumat.h"
#include "graphics/GraphicCache.h"
#include "graphics/NotationTable.h"
#include "sgml/model/Notation.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Runs notation lookups against a table and compares the format's text with the one expected,
// first on tables built directly, then through the exported host call. A lookup takes a notation's
// name, system identifier and public identifier, walks the rules from the most specific to the
// least, and the first match decides. Setting a rule adds it, replaces the one with the same three
// patterns or, with a null format, removes it, so the order of calls matters. Direct calls pass
// patterns as they stand, while the exported call upper-cases and normalises them first.
const char* const kAny = NotationTable::kPatternAny;
const char* const kAbsent = NotationTable::kPatternAbsent;

// Fields follow the argument order of SetRule, with the system identifier before the public one. A
// null format asks for removal.
struct HostRule {
  const char* format;
  const char* name;
  const char* systemId;
  const char* publicId;
};

// Takes the public identifier before the system identifier, the reverse of HostRule. A failed
// lookup gives the text "none", so a missing format can be compared like a found one.
const char* FormatOf(NotationTable& table, const char* name, const char* publicId,
                     const char* systemId) {
  CountedRef<Notation> notation = MakeCounted<Notation>(name);
  if (publicId) notation->SetPublicId(publicId);
  notation->SetSystemId(systemId);
  const FormatKey* format = table.FindFormat(notation.Get());
  return format ? format->Text() : "none";
}

TEST(NotationTableTest, FindsTheFormatOfTheFirstMatchingRule) {
  const char* const kEps = "-//ADOBE//NOTATION ENCAPSULATED POSTSCRIPT//EN";
  const char* const kXpmPublic =
      "+//ISBN 0-7923-9432-1::Graphic Notation//NOTATION MIT X Consortium Color Bitmap//EN";
  const HostRule kHost7 = {"HOST7", "GIF", "SYS", "PUB"};
  // The same three patterns as the built-in row "RGR GIF|*|-", so this replaces that row's format
  // and adds no second GIF rule.
  const HostRule kMyGif = {"MYGIF", "GIF", kAny, kAbsent};
  const HostRule kNoGif = {nullptr, "GIF", kAny, kAbsent};
  // Differs from the built-in TIFF row only in accepting any public identifier, which makes it
  // less specific.
  const HostRule kTiff1 = {"HOSTTIFF", "TIFF", kAny, kAny};
  // System identifiers are compared with case: "PICT.SYS" matches and "pict.sys" does not.
  const HostRule kSystem = {"SYSFMT", kAny, "PICT.SYS", kAny};
  // An empty system identifier counts as absent, just as a null one does.
  const HostRule kNoSystem = {"NOSYS", "PLOT", kAbsent, kAny};
  struct Case {
    const char* name;
    const char* publicId;
    const char* systemId;
    // Applied in the order given, so kMyGif followed by kNoGif first replaces the GIF row and then
    // removes it.
    std::vector<HostRule> rules;
    const char* expected;
  };
  const Case cases[] = {
      {"BMP", nullptr, nullptr, {}, "BMP"},
      {"XBM", nullptr, "pic.xbm", {}, "XBM"},
      {"GIF", nullptr, nullptr, {}, "RGR"},
      {"CCITTG3", nullptr, nullptr, {}, "RGR"},
      // The rows by name need the public identifier absent.
      {"GIF", "-//SOMEONE//NOTATION GIF//EN", nullptr, {}, "none"},
      {"FOO", kEps, nullptr, {}, "RGR"},
      {"BMP", kXpmPublic, nullptr, {}, "XPM"},
      {"FOO", nullptr, nullptr, {}, "none"},
      {"bmp", nullptr, nullptr, {}, "none"},
      {"GIF", "PUB", "SYS", {kHost7}, "HOST7"},
      {"GIF", nullptr, "SYS", {kHost7}, "RGR"},
      {"GIF", nullptr, nullptr, {kMyGif}, "MYGIF"},
      {"GIF", nullptr, nullptr, {kMyGif, kNoGif}, "none"},
      {"PNG", nullptr, nullptr, {kNoGif}, "RGR"},
      // Behind every built-in rule: the built-in TIFF row still wins without a public identifier.
      {"TIFF", nullptr, nullptr, {kTiff1}, "RGR"},
      {"TIFF", "-//SOMEONE//NOTATION TIFF//EN", nullptr, {kTiff1}, "HOSTTIFF"},
      {"FOO", nullptr, "PICT.SYS", {kSystem}, "SYSFMT"},
      {"FOO", nullptr, "pict.sys", {kSystem}, "none"},
      {"PLOT", nullptr, "", {kNoSystem}, "NOSYS"},
      {"PLOT", nullptr, nullptr, {kNoSystem}, "NOSYS"},
      {"PLOT", nullptr, "plot.sys", {kNoSystem}, "none"},
  };
  for (const Case& c : cases) {
    // A new table for each case, since a replaced or removed built-in row would otherwise carry
    // over into the next.
    NotationTable table;
    for (const HostRule& rule : c.rules) table.SetRule(rule.format, rule.name, rule.systemId, rule.publicId);
    EXPECT_STREQ(FormatOf(table, c.name, c.publicId, c.systemId), c.expected)
        << c.name << " " << (c.publicId ? c.publicId : "-") << " " << (c.systemId ? c.systemId : "-")
        << " with " << c.rules.size() << " host rules";
  }
}

TEST(NotationTableTest, RulesStandInOrderOfSpecificity) {
  NotationTable table;
  std::vector<std::string> rules = table.RuleTexts();
  ASSERT_EQ(rules.size(), 43u);
  EXPECT_EQ(rules[0], "BMP BMP|*|-");
  EXPECT_EQ(rules[5], "RGR GIF|*|-");
  // The last row by name; from 22 on the rows match by public identifier alone.
  EXPECT_EQ(rules[21], "RGR RGR|*|-");
  EXPECT_EQ(rules[22], "BMP *|*|+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION MICROSOFT WINDOWS BITMAP//EN");
  EXPECT_EQ(rules[42], "RGR *|*|-//MEROK INFORMATION AB//NOTATION VELLUMAT RASTER GRAPHICS//EN");

  table.SetRule("FIRST", "A", "S", "P");
  // As specific as FIRST but set later, so it goes in front: among equals the newest rule is tried
  // first.
  table.SetRule("SECOND", "B", "S", "P");
  table.SetRule("BYNAME", "C", kAny, kAny);
  table.SetRule("BYSYSTEM", kAny, "S", kAbsent);  // 6: before every built-in rule
  table.SetRule("ANY", kAny, kAny, kAny);         // 0: last
  rules = table.RuleTexts();
  ASSERT_EQ(rules.size(), 48u);
  EXPECT_EQ(rules[0], "SECOND B|S|P");
  EXPECT_EQ(rules[1], "FIRST A|S|P");
  EXPECT_EQ(rules[2], "BYSYSTEM *|S|-");
  EXPECT_EQ(rules[3], "BMP BMP|*|-");
  // Three host rules in front and 43 built-in rows put this at 3 + 43 = 46. A name with two "any"
  // patterns ranks below even the rows by public identifier.
  EXPECT_EQ(rules[46], "BYNAME C|*|*");
  EXPECT_EQ(rules[47], "ANY *|*|*");

  // Removing a rule that is not there changes nothing.
  table.SetRule(nullptr, "Z", kAny, kAny);
  EXPECT_EQ(table.RuleTexts().size(), 48u);
}

TEST(NotationTableTest, InlineFormatsAreThoseTheCacheReadsFromContent) {
  NotationTable table;
  GraphicCache plain;
  struct InlineCache : GraphicCache {
    bool CanBeInline(const char* format) override { return std::string(format) == "XPM"; }
  } inlineXpm;
  CountedRef<Notation> xpm = MakeCounted<Notation>("XPM");
  CountedRef<Notation> bmp = MakeCounted<Notation>("BMP");
  EXPECT_EQ(table.FindInlineFormat(xpm.Get(), plain), nullptr);
  EXPECT_STREQ(table.FindInlineFormat(xpm.Get(), inlineXpm)->Text(), "XPM");
  // BMP has a format, but this cache refuses it as inline, so the result is null just as if no
  // rule had matched.
  EXPECT_EQ(table.FindInlineFormat(bmp.Get(), inlineXpm), nullptr);
  // Without a notation every value is absent: only a rule of absent or any patterns matches.
  EXPECT_EQ(table.FindFormat(nullptr), nullptr);
  table.SetRule("BARE", kAbsent, kAny, kAbsent);
  EXPECT_STREQ(table.FindFormat(nullptr)->Text(), "BARE");
  // BARE does not catch this notation, because its name pattern demands an absent name.
  EXPECT_STREQ(table.FindFormat(xpm.Get())->Text(), "XPM");
  // One record per format name, shared with the widget names.
  EXPECT_EQ(table.FindFormat(xpm.Get()), table.InternFormat("XPM"));
}

TEST(NotationExportTest, TheHostsPatternsAreUpperCasedAndNormalised) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  NotationTable& table = *engine.Context()->GetNotationTable();
  // The host passes "any" as the pointer value 1 and "absent" as null; the value 1 must never be
  // read as a string.
  const char* const any = reinterpret_cast<const char*>(1);
  // Lower-case "gif" is row 6's pattern after upper-casing: its format is replaced, not added.
  VmSetNotationRule("mygif", "gif", any, nullptr);
  EXPECT_STREQ(FormatOf(table, "GIF", nullptr, nullptr), "MYGIF");
  EXPECT_EQ(table.RuleTexts().size(), 43u);
  // Removal finds its rule by the upper-cased pattern too, taking the count from 43 to 42.
  VmSetNotationRule(nullptr, "gif", any, nullptr);
  EXPECT_STREQ(FormatOf(table, "GIF", nullptr, nullptr), "none");
  EXPECT_EQ(table.RuleTexts().size(), 42u);

  // Blanks at the ends are dropped and the space and tab become one space, giving
  // "-//SOMEONE//NOTATION PLOT//EN".
  VmSetNotationRule("pub", any, any, "  -//someone//notation\t plot//en ");
  EXPECT_STREQ(FormatOf(table, "X", "-//SOMEONE//NOTATION PLOT//EN", nullptr), "PUB");
  VmSetNotationRule("sys", any, "plot.sys", any);
  EXPECT_STREQ(FormatOf(table, "X", nullptr, "PLOT.SYS"), "SYS");
  // Only the rule's pattern was upper-cased; the notation's own system identifier keeps its case
  // and so misses.
  EXPECT_STREQ(FormatOf(table, "X", nullptr, "plot.sys"), "none");
  // "Any" names no format: nothing changes.
  VmSetNotationRule(any, "X", any, any);
  // The PUB and SYS rules each need an identifier this notation lacks, so only a rule added by the
  // call above could match.
  EXPECT_STREQ(FormatOf(table, "X", nullptr, nullptr), "none");
  engine.Stop();
}

}  // namespace
}  // namespace vm
