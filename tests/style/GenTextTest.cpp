// Generated text: escapes, conditionals, the 255-character cap, and counter formats.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/DictEntry.h"
#include "sgml/model/ElemNode.h"
#include "style/CounterFormat.h"
#include "style/GenText.h"
#include "style/StyleTestDoc.h"
#include "support/EnvOverride.h"
#include "support/FakeStyleHost.h"

namespace vm {
namespace {

// Kept as a string so that it can be joined to literals with +; a single character added to a
// literal would move the pointer instead.
const std::string kEsc(1, kGenTextEsc);

// Gives every test a section with two children, P and then NOTE. From the paragraph, `par` reaches
// the section and `next` the note, which is what the paths in the tables rely on.
class GenTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_.Build("<SECTION ID=s1 LANG=en><P ID=p1 TYPE=a>x</P><NOTE>y</NOTE></SECTION>");
    para_ = doc_.At("0");
  }
  // Expands for the paragraph, whose holder is the section.
  std::string Expand(std::string_view text, const Dictionary* dictionary = nullptr) {
    return GenTextExpand(text, para_, para_->Parent(), para_->GetAttrs(), &para_->Type()->Attrs(),
                         dictionary);
  }

  test::FakeStyleHost host_;
  test::StyleTestDoc doc_;
  // Points into doc_, so building another tree in doc_ means fetching it again.
  ElemNode* para_ = nullptr;
};

// A semicolon straight after an escape ends it and is dropped, but an unknown or unfinished escape
// comes back exactly as written. A path that leads nowhere gives #IMPLIED. Attribute names, path
// steps and compared values ignore case, while page number styles do not: Alpha-Up falls back to
// N0. Character codes keep their low 8 bits, so 321 is 321 - 256 = 65, an A, and code 0 adds
// nothing.
TEST_F(GenTextTest, EscapesExpandAsWritten) {
  test::EnvOverride set("VM_GENTEXT_SET", "from env");
  // The null value stands for a variable that is not set, which has to expand to #NULL.
  test::EnvOverride unset("VM_GENTEXT_UNSET", nullptr);
  struct Row {
    const char* text;
    std::string expanded;
  } rows[] = {
      {"Item\\tab;1", "Item\t1"},
      {"\\t;x\\tab", "\tx\t"},
      {"\\65;\\66", "AB"},
      {"\\321;", "A"},  // the low 8 bits
      {"a\\0;b", "ab"},
      {"\\\\", "\\"},
      {"\\{x}", "{x}"},
      {"a\\", "a\\"},
      {"\\foo", "\\foo"},
      {"\\foo;bar", "\\foo;bar"},
      {"\\else;x", "x"},  // no open conditional: nothing
      {"\\endif", "\\endif"},
      {"a  \n\t\r b", "a b"},
      {"  lead", " lead"},
      {"\\att(TYPE)", "a"},
      {"\\att(type)", "a"},
      {"\\att(width)", "#IMPLIED"},
      {"\\att(type='a')", "TRUE"},
      {"\\att( type = \"A\" )", "TRUE"},
      {"\\att(type=b)", "FALSE"},
      {"\\att(type=)", "a"},  // an empty value compares nothing
      {"\\att(par/id)", "s1"},
      {"\\att(PAR/lang)", "en"},
      {"\\att(next/type)", "info"},  // NOTE's default
      {"\\att(next/prev/id)", "p1"},
      {"\\att(prev/id)", "#IMPLIED"},
      {"\\att(par/par/id)", "#IMPLIED"},
      {"\\att(child/id)", "#IMPLIED"},
      {"\\att(parent/id)", "#IMPLIED"},
      {"\\att(type", "\\att(type"},
      {"\\att;(type)", "a"},
      {"\\icon(warn)", kEsc + "Iwarn" + kEsc},
      {"\\gen(key)", kEsc + "Gkey" + kEsc},
      {"\\icon", "\\icon"},
      {"\\pageno", kEsc + "NN0" + kEsc},
      {"\\pageno x", kEsc + "NN0" + kEsc + " x"},
      {"\\pageno(roman-lw)", kEsc + "Ni" + kEsc},
      {"\\pageno(3)", kEsc + "NN3" + kEsc},
      {"\\pageno(99)", kEsc + "NNI" + kEsc},  // 48 + 25
      {"\\pagecount(alpha-up)", kEsc + "MA" + kEsc},
      {"\\pagecount(Alpha-Up)", kEsc + "MN0" + kEsc},
      {"\\env(VM_GENTEXT_SET)", "from env"},
      {"\\env(VM_GENTEXT_UNSET)", "#NULL"},
      {"\\env(VM_GENTEXT_SET='FROM ENV')", "TRUE"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Expand(row.text), row.expanded) << row.text;
  }
}

// Built-in names are tried before the dictionary: \tab stays a tab although an entry redefines it.
// An entry defined as null counts as unknown, so \none is put out as written.
TEST_F(GenTextTest, TheDictionaryAnswersOtherNames) {
  Dictionary dictionary(16);
  DictDefine(dictionary, "foo", "bar");
  DictDefine(dictionary, "tab", "not a tab");
  DictDefine(dictionary, "none", nullptr);
  EXPECT_EQ(Expand("\\foo;!\\tab\\none", &dictionary), "bar!\t\\none");
}

TEST_F(GenTextTest, AVariableIsFoundWithoutRegardToCase) {
  test::EnvOverride lower("vm_probe", "lower case");
  // The exact name must be absent, or it could answer first and the lookup without regard to case
  // would not be reached.
  test::EnvOverride upper("VM_PROBE", nullptr);
  EXPECT_EQ(Expand("\\env(VM_PROBE)"), "lower case");
}

TEST_F(GenTextTest, ConditionalsEmitOneBranchAndNestInsideBranchesNotEmitted) {
  // A condition without a value holds if the attribute or variable has one. Conditionals inside a
  // skipped branch must still be counted: in the fifth row the first \else and \endif belong to
  // the inner conditional, C is still skipped, and only D appears. A second \else changes nothing,
  // so B and C both come out, and an \endif with nothing open is ordinary text.
  struct Row {
    const char* text;
    const char* expanded;
  } rows[] = {
      {"\\ifatt(par/lang=en)English\\else;Other\\endif", "English"},
      {"\\ifatt(par/lang=fr)English\\else;Other\\endif", "Other"},
      {"\\ifatt(type)yes\\endif", "yes"},
      {"\\ifatt(width)yes\\endif;no", "no"},
      {"\\ifatt(width)\\ifatt(type)A\\else;B\\endif;C\\endif;D", "D"},
      {"\\ifatt(type)\\ifatt(width)A\\else;B\\endif;C\\else;E\\endif", "BC"},
      {"\\ifatt(width)X\\else;\\ifatt(type)Y\\endif\\endif", "Y"},
      {"\\ifatt(width)X\\else;\\ifatt(type)Y\\endif;Z\\endif", "YZ"},  // text after the inner end
      {"\\ifatt(width)A\\else;B\\else;C\\endif", "BC"},  // one \else per conditional
      {"\\ifatt(width)\\{\\65;\\foo\\icon(x)\\endif", ""},
      {"\\ifatt(type)a\\endif;b\\endif;c", "ab\\endif;c"},
      {"\\ifatt(type", "\\ifatt(type"},
      {"\\ifenv(VM_GENTEXT_NOT_SET)x\\else;y\\endif", "y"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Expand(row.text), row.expanded) << row.text;
  }
}

TEST_F(GenTextTest, TwelveAndMoreConditionalsNest) {
  std::string text;
  // Opens 40 conditionals that all hold; the one added after the loop makes 41, which is why the
  // closing loop runs 41 times. One \endif too many would appear in the output as text.
  for (int i = 0; i < 40; ++i) text += "\\ifatt(type)";
  text += "deep\\ifatt(width)no\\else;yes";
  for (int i = 0; i < 41; ++i) text += "\\endif";
  text += " out";
  EXPECT_EQ(Expand(text), "deepyes out");
}

TEST_F(GenTextTest, TheOutputNeverPassesTheCap) {
  Dictionary dictionary(16);
  // Longer than the cap by itself, so the value has to be cut wherever it is inserted.
  DictDefine(dictionary, "long", std::string(300, 'd').c_str());
  std::string letters(127, 'q');
  // 127 is the length an escape name is cut to; the row with 200 letters shows that the rest is
  // lost and the text after the name goes on.
  struct Row {
    std::string text;
    std::string expanded;
  } rows[] = {
      // An ESC sequence that does not fit is left out whole.
      {std::string(245, 'a') + "\\icon(" + std::string(120, 'n') + ")",
       std::string(245, 'a') + "..."},
      {std::string(100, 'a') + "\\long", std::string(100, 'a') + std::string(152, 'd') + "..."},
      {std::string(240, 'a') + "\\" + letters,
       std::string(240, 'a') + "\\" + letters.substr(0, 11) + "..."},
      {std::string(300, 'a'), std::string(250, 'a')},
      {"\\" + std::string(200, 'q') + "!", "\\" + letters + "!"},  // the name keeps 127
      {std::string(249, 'a') + "\\gen(k)", std::string(249, 'a') + kEsc + "Gk" + kEsc},
      {std::string(249, 'a') + "\\pageno", std::string(249, 'a') + kEsc + "NN0" + kEsc},
  };
  for (const Row& row : rows) {
    std::string expanded = Expand(row.text, &dictionary);
    EXPECT_EQ(expanded, row.expanded) << row.text.substr(0, 40);
    EXPECT_LE(expanded.size(), kGenTextMax);
  }
}

// An ESC in a value would be read as an escape of the expansion's own (an icon, a host text): it
// is left out.
TEST_F(GenTextTest, AttributeValuesAreCappedAndLeaveEscOut) {
  // A document of its own leaves the fixture's tree alone, so the expansion is called directly and
  // not through Expand(), which is tied to para_.
  test::StyleTestDoc doc;
  std::string longValue(300, 'v');
  // The literal is split after \x1b because a hexadecimal escape takes every hex digit that
  // follows, and b is one.
  doc.Build("<D><P TYPE=" + longValue + ">x</P><P TYPE=\"a\x1b" "b\">y</P></D>");
  ElemNode* first = doc.At("0");
  std::string expanded = GenTextExpand("\\att(type)", first, first->Parent(), first->GetAttrs(),
                                       &first->Type()->Attrs(), nullptr);
  // The dots count towards the cap: 252 + 3 = 255.
  EXPECT_EQ(expanded, std::string(252, 'v') + "...");
  ElemNode* second = doc.At("1");
  EXPECT_EQ(GenTextExpand("\\att(type)", second, second->Parent(), second->GetAttrs(),
                          &second->Type()->Attrs(), nullptr),
            "ab");
}

TEST(ParseEscapeArgTest, ReadsAPathAndAnOptionalValue) {
  // The end is the index just past the closing parenthesis: in " ( par/id ) x" that parenthesis is
  // at 10, so the end is 11. Path and value are cut to 127 characters, but the end still covers
  // the full text, 132 for a path of 130. An unquoted value stops at white space, so a second word
  // makes the argument invalid.
  struct Row {
    std::string text;
    int end;  // -1: not an argument
    std::string path;
    std::string value;
  } rows[] = {
      {"(a)", 3, "a", ""},
      {" ( par/id ) x", 11, "par/id", ""},
      {"(a='b c')", 9, "a", "b c"},
      {"(a = \"it's\" )", 13, "a", "it's"},
      {"(a=b-c.d)", 9, "a", "b-c.d"},
      {"(a=)", 4, "a", ""},
      {"()", 2, "", ""},
      {"(" + std::string(130, 'p') + ")", 132, std::string(127, 'p'), ""},
      {"(a='" + std::string(130, 'v') + "')", 136, "a", std::string(127, 'v')},
      {"(a=\"x)", -1, "", ""},
      {"(a = b c)", -1, "", ""},
      {"(a b)", -1, "", ""},
      {"a)", -1, "", ""},
      {"(a", -1, "", ""},
      {"", -1, "", ""},
  };
  for (const Row& row : rows) {
    // The preset text shows that success overwrites both strings, even with nothing. After a
    // failure they are not examined, so callers shouldn't count on their contents.
    std::string path = "stale";
    std::string value = "stale";
    std::optional<size_t> end = ParseEscapeArg(row.text, path, value);
    EXPECT_EQ(end ? static_cast<int>(*end) : -1, row.end) << row.text;
    if (end) {
      EXPECT_EQ(path, row.path) << row.text;
      EXPECT_EQ(value, row.value) << row.text;
    }
  }
}

TEST(AppendCappedTest, AppendsBelowTheCapAndOtherwiseFillsAndMarks) {
  // The limit for text that fits is 254, not 255: 200 + 54 passes unmarked, while 200 + 55 is
  // already marked as truncated.
  struct Row {
    size_t before;
    size_t added;
    size_t after;
    bool truncated;
  } rows[] = {
      {0, 254, 254, false},
      {200, 54, 254, false},
      {200, 55, 255, true},
      {0, 300, 255, true},
  };
  for (const Row& row : rows) {
    std::string output(row.before, 'o');
    bool truncated = false;
    AppendCapped(output, std::string(row.added, 't'), truncated);
    EXPECT_EQ(output.size(), row.after) << row.before << "+" << row.added;
    EXPECT_EQ(truncated, row.truncated) << row.before << "+" << row.added;
    if (truncated) {
      // Checks that text fills the output up to 254 characters; the last one, the mark, is left
      // uncompared.
      EXPECT_EQ(output.substr(row.before, 254 - row.before), std::string(254 - row.before, 't'));
    }
  }
}

TEST(CounterFormatTest, CounterWordsInEveryNumberingType) {
  test::FakeStyleHost host;
  // The only page number the host knows, keyed by value and kind, so 12 succeeds and 13 has to
  // fall back to decimal.
  host.pageNumbers[{12, 1}] = "XII";
  // Letters count without a zero digit: 26 is Z, 27 is AA, and 703 = 676 + 26 + 1 is AAA. Zero has
  // no letter or Roman form, and Roman numerals end at 3999, so those cases are written in
  // decimal.
  struct Row {
    CounterType type;
    int value;
    const char* text;
  } rows[] = {
      {CounterType::kArabic, 0, "0"},
      {CounterType::kArabic, 8191, "8191"},
      {CounterType::kAlphaUp, 1, "A"},
      {CounterType::kAlphaUp, 26, "Z"},
      {CounterType::kAlphaUp, 27, "AA"},
      {CounterType::kAlphaUp, 28, "AB"},
      {CounterType::kAlphaUp, 703, "AAA"},
      {CounterType::kAlphaUp, 0, "0"},
      {CounterType::kAlphaLower, 28, "ab"},
      {CounterType::kRomanLower, 1994, "mcmxciv"},
      {CounterType::kRomanUp, 3999, "MMMCMXCIX"},
      {CounterType::kRomanUp, 4000, "4000"},
      {CounterType::kRomanUp, 8191, "8191"},
      {CounterType::kRomanUp, 0, "0"},
      {CounterType::kMisc1, 12, "XII"},
      {CounterType::kMisc1, 13, "13"},  // the host has no form: decimal
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatCounter(CounterWord(row.type, row.value)), row.text)
        << static_cast<int>(row.type) << " " << row.value;
  }
  // The type sits above the 13 bits of the value, which is why 8191 is the largest value in the
  // table. Type 7 is passed to the host as kind 3 and, with no answer, gives decimal.
  EXPECT_EQ(FormatCounter(static_cast<uint16_t>((7 << 13) | 5)), "5");
  std::vector<std::pair<int32_t, int>> asked = {{12, 1}, {13, 1}, {5, 3}};
  // The exact list also proves that the Arabic, letter and Roman types don't ask the host, even
  // when they fall back to decimal.
  EXPECT_EQ(host.pageNumberCalls, asked);
}

TEST(CounterFormatTest, StyleCodesOfPageNumberEscapes) {
  // A number becomes N and one character, 48 plus the number, with the number held at 25: 7 gives
  // the character 7, and 25 gives 73, an I. The twelve-digit row must be held there as well and
  // not wrap round. Anything that is neither a known lower-case style nor all digits gives N0.
  std::pair<const char*, const char*> rows[] = {
      {"alpha-up", "A"}, {"alpha-lw", "a"}, {"roman-up", "I"}, {"roman-lw", "i"},
      {"0", "N0"},       {"7", "N7"},       {"25", "NI"},      {"999999999999", "NI"},
      {"", "N0"},        {"3a", "N0"},      {"ROMAN-UP", "N0"},
  };
  for (auto [style, code] : rows) EXPECT_EQ(CounterStyleCode(style), code) << style;
}

}  // namespace
}  // namespace vm
