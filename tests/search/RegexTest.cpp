// The engine's regular expressions: matches, compile stops, syntax errors, and a comparison with
// the C library's POSIX matcher where both mean the same.
#include <gtest/gtest.h>
#include <regex.h>

#include <random>
#include <string>

#include "SearchTestDoc.h"
#include "search/RangeList.h"
#include "search/Regex.h"
#include "search/RegexTerm.h"
#include "search/SearchOptions.h"

namespace vm {
namespace {

// Every hit as a regular-expression term finds them in one stretch.
std::string AllHits(Regex& regex, const std::string& text) {
  std::string out;
  int start = 0, end = 0;
  for (size_t offset = 0; offset < text.size() && regex.Search(text.c_str() + offset, &start, &end);) {
    if (!out.empty()) out += ' ';
    out += "[" + std::to_string(offset + start) + "," + std::to_string(offset + end) + ")";
    offset += end;
  }
  return out;
}

TEST(RegexTest, MatchTable) {
  struct Row {
    const char* pattern;
    bool caseBlind;
    const char* text;
    const char* hits;
  };
  const Row rows[] = {
      {"colou?r", true, "colour color colr", "[0,6) [7,12)"},
      {"a|bc", true, "xbc", "[1,3)"},
      {"[^a-z]", false, "z", ""},
      {"[a-z]", false, "z", "[0,1)"},
      {"[a-c]x", true, "BX", "[0,2)"},
      {"[a-c]x", false, "BX", ""},
      {"\xE9", true, "\xC9\xE9", "[1,2)"},
      {"\xFC", true, "\xDC\xFC", "[1,2)"},
      {"\xFF", true, "\x9F\xFF", "[1,2)"},
      {"\\s", true, "\x01x\xA0", "[0,1) [2,3)"},
      {"a b", true, "a\x01" "b a\xA0" "b", "[0,3) [4,7)"},
      {"\\D", true, "a1", "[1,2)"},
      {"[\\D]", true, "a1", "[1,2)"},
      {"[a-\xE9]", true, "abc\xE9", ""},
      {"x*", true, "axxbx", "[1,3) [4,5)"},
      {"^ab", true, "ababx", "[0,2) [2,4)"},
      {"ab$", true, "xabab", "[3,5)"},
      {"a**", true, "aaa", "[0,3)"},
      {"(a|ab)(c|bcd)", true, "abcd", "[0,4)"},
      {"a+b", true, "aaab ab b", "[0,4) [5,7)"},
      {"[\\]]", true, "a]", "[1,2)"},
      {"[]a]", true, "a]", ""},  // the set ends at the first "]": an empty set, then "a]"
      {".", true, "\x01", "[0,1)"},
      {"\\n\\.", true, "\n.", "[0,2)"},
      {"[\\n]", true, "n\n", "[0,1)"},
      {"?a", true, "b?a", "[1,3)"},
      {"(a*)*b", true, "aab", "[0,3)"},
      {"\\a+\\d", true, "ab12", "[0,3)"},
  };
  test::TestContext context;
  for (const Row& row : rows) {
    Regex regex;
    ASSERT_NE(regex.Compile(row.pattern, row.caseBlind), nullptr) << row.pattern;
    EXPECT_EQ(AllHits(regex, row.text), row.hits) << row.pattern << " in " << row.text;
  }
  EXPECT_TRUE(context.Messages().empty());
}

TEST(RegexTest, CompileAnswersWhereParsingStopped) {
  struct Row {
    const char* pattern;
    int stop;
  };
  const Row rows[] = {{"ab)c", 2}, {"a**", 2}, {"a?+b", 2}, {"h[0-9]) class=(x)>", 6}, {"abc", 3}};
  test::TestContext context;
  for (const Row& row : rows) {
    Regex regex;
    const char* stop = regex.Compile(row.pattern, true);
    ASSERT_NE(stop, nullptr) << row.pattern;
    EXPECT_EQ(stop - row.pattern, row.stop) << row.pattern;
  }
  Regex regex;
  regex.Compile("ab)c", true);
  EXPECT_EQ(regex.Match("abc"), 2);
  EXPECT_EQ(regex.MatchAt("xab"), 0);
  EXPECT_EQ(regex.Match("xab"), 0);
}

TEST(RegexTest, SyntaxErrorsShowTheMessageOnceAndCompileToNothing) {
  const std::string states254(254, 'a');
  const std::string rows[] = {
      "(ab", "[ab", "ab\\", "", "^", "$", "a|", "(a|)", std::string(255, 'a'),
      [] {
        std::string starred;
        for (int i = 0; i < 128; ++i) starred += "a*";
        return starred;
      }(),
      std::string(10000, '(') + "a" + std::string(10000, ')'),
      std::string(257, '(') + "a" + std::string(257, ')'),  // one group past the bound
      std::string(100000, 'a'),
  };
  for (const std::string& pattern : rows) {
    test::TestContext context;
    Regex regex;
    EXPECT_EQ(regex.Compile(pattern.c_str(), true), nullptr) << pattern.substr(0, 20);
    EXPECT_EQ(context.MessageNumbers(), std::vector<int>{27}) << pattern.substr(0, 20);
    EXPECT_FALSE(regex.IsCompiled());
    int start = 0, end = 0;
    EXPECT_FALSE(regex.Search("aaaa", &start, &end));
  }
  test::TestContext context;
  Regex regex;
  ASSERT_NE(regex.Compile(states254.c_str(), true), nullptr);
  EXPECT_EQ(regex.Match((states254 + "a").c_str()), 254);
  // Every group is an atom too, so 254 groups around one character are the deepest pattern the
  // 255 atoms allow.
  const std::string deepest = std::string(254, '(') + "a" + std::string(254, ')');
  EXPECT_NE(regex.Compile(deepest.c_str(), true), nullptr);
}

std::string TermHits(test::SearchTestDoc& doc, const char* pattern, SearchOptions options = {}) {
  RegexTerm term(pattern, true);
  RangeList hits;
  term.Eval(doc.Doc(), doc.Root(), hits, nullptr, options);
  return test::DumpRanges(hits);
}

TEST(RegexTermTest, SearchesTheStretchesBetweenBoundaries) {
  struct Row {
    std::string doc;
    const char* pattern;
    SearchOptions options;
    const char* hits;
  };
  const Row rows[] = {
      {"<D>ab<B>ab</B>ab</D>", "ab", {}, "[0,2) [2,4) [4,6)"},
      {"<D>ab<B>ab</B>ab</D>", "ba", {}, ""},
      {"<D><B>xa</B>ab<C></C>ab</D>", "^a", {}, "[2,3) [4,5)"},
      {"<D>cat cats concat</D>", "cat", {true, true, false, true}, "[0,3) [12,15)"},
      {"<D>cat cats concat</D>", "cat", {true, true, true, false}, "[0,3) [4,7)"},
      {"<D>cat cats concat</D>", "ca.", {true, true, false, false}, "[0,3) [4,7) [12,15)"},
      {"<D>" + std::string(16000, 'x') + "needle" + std::string(1000, 'x') + "needle" +
           std::string(3000, 'x') + "</D>",
       "ne+dle", {}, "[16000,16006)"},
  };
  test::TestContext context;
  for (const Row& row : rows) {
    test::SearchTestDoc doc(row.doc);
    EXPECT_EQ(TermHits(doc, row.pattern, row.options), row.hits) << row.doc.substr(0, 30);
  }
}

TEST(RegexTermTest, AFailedPatternFindsNothing) {
  test::TestContext context;
  test::SearchTestDoc doc("<D>(ab</D>");
  EXPECT_EQ(TermHits(doc, "(ab"), "");
  EXPECT_EQ(context.MessageNumbers(), std::vector<int>{27});
}

// ---- Comparison with the C library's POSIX extended matcher ----

// A random pattern over a small alphabet, or empty when it uses what differs on purpose.
std::string RandomPattern(std::mt19937& random) {
  static const char* const pieces[] = {"a", "b", " ", ".", "*", "+", "?", "|", "(", ")",
                                       "[ab]", "[^a]", "[a-b]", "[ ]", "(a|b)", "\xE9"};
  std::string pattern;
  const int length = 1 + static_cast<int>(random() % 7);
  for (int i = 0; i < length; ++i) pattern += pieces[random() % std::size(pieces)];
  return pattern;
}

// Whether the pattern is one whose meaning both matchers share: no quantifier that starts a
// sequence or follows another, no empty alternative or group, balanced parentheses.
bool Comparable(const std::string& p) {
  int depth = 0;
  char previous = '(';  // the start behaves like an opening parenthesis
  for (char c : p) {
    const bool quantifier = c == '*' || c == '+' || c == '?';
    if (quantifier && (previous == '(' || previous == '|' || previous == '*' ||
                       previous == '+' || previous == '?')) {
      return false;
    }
    if ((c == '|' || c == ')') && (previous == '(' || previous == '|')) return false;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
    previous = c;
  }
  return depth == 0 && previous != '|';
}

// The oracle's form: the engine's blank and "." as explicit bracket sets, case-blind letters as
// both ASCII forms.
std::string ForOracle(const std::string& p, bool caseBlind) {
  std::string out = "^(";
  const std::string blank = "[\x01 \xA0]";
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '[') {
      const size_t close = p.find(']', i);
      std::string set = p.substr(i + 1, close - i - 1);
      std::string members;
      bool negated = !set.empty() && set[0] == '^';
      for (size_t k = negated ? 1 : 0; k < set.size(); ++k) {
        if (set[k] == ' ') {
          members += "\x01 \xA0";
        } else if (caseBlind && std::isalpha(static_cast<unsigned char>(set[k])) &&
                   !(k + 1 < set.size() && set[k + 1] == '-')) {
          members += static_cast<char>(std::tolower(set[k]));
          members += static_cast<char>(std::toupper(set[k]));
        } else if (set[k] == '-' && k > 0 && k + 1 < set.size()) {
          // a range of letters: both forms when case-blind
          const char low = set[k - 1], high = set[k + 1];
          members.pop_back();
          members += std::string(1, low) + "-" + high;
          if (caseBlind) members += std::string(1, static_cast<char>(std::toupper(low))) + "-" +
                                    static_cast<char>(std::toupper(high));
          ++k;
        } else {
          members += set[k];
        }
      }
      // The engine's negated set holds bytes 1-255 less the members, as the oracle's does.
      out += (negated ? "[^" : "[") + members + "]";
      i = close;
    } else if (c == ' ') {
      out += blank;
    } else if (c == '.') {
      out += "[\x01-\xFF]";
    } else if (caseBlind && std::isalpha(static_cast<unsigned char>(c))) {
      out += std::string("[") + static_cast<char>(std::tolower(c)) + static_cast<char>(std::toupper(c)) + "]";
    } else {
      out += c;
    }
  }
  return out + ")";
}

TEST(RegexTest, AgreesWithThePosixMatcher) {
  test::TestContext context;
  std::mt19937 random(20261214);
  static const char alphabet[] = {'a', 'b', 'A', ' ', '\x01', '\xA0', 'x', '\xE9', '\xC9'};
  int compared = 0;
  for (int n = 0; n < 5000; ++n) {
    const std::string pattern = RandomPattern(random);
    const bool caseBlind = random() % 2;
    if (!Comparable(pattern)) continue;
    Regex regex;
    if (!regex.Compile(pattern.c_str(), caseBlind)) continue;
    regex_t oracle;
    if (regcomp(&oracle, ForOracle(pattern, caseBlind).c_str(), REG_EXTENDED) != 0) continue;
    ++compared;
    for (int t = 0; t < 8; ++t) {
      std::string text;
      const int length = static_cast<int>(random() % 8);
      for (int i = 0; i < length; ++i) text += alphabet[random() % std::size(alphabet)];
      auto oracleMatch = [&](size_t from) {
        regmatch_t match[1];
        if (regexec(&oracle, text.c_str() + from, 1, match, 0) != 0) return 0;
        return static_cast<int>(match[0].rm_eo);
      };
      ASSERT_EQ(regex.Match(text.c_str()), oracleMatch(0)) << pattern << " on \"" << text << "\"";
      int start = -1, end = -1;
      int expectedStart = -1;
      for (size_t from = 0; from < text.size() && expectedStart < 0; ++from) {
        if (oracleMatch(from) > 0) expectedStart = static_cast<int>(from);
      }
      const bool found = regex.Search(text.c_str(), &start, &end);
      ASSERT_EQ(found ? start : -1, expectedStart) << pattern << " on \"" << text << "\"";
    }
    regfree(&oracle);
  }
  std::printf("compared %d patterns with the POSIX matcher\n", compared);
  EXPECT_GT(compared, 1000);
  EXPECT_TRUE(context.Messages().empty());
}

}  // namespace
}  // namespace vm
