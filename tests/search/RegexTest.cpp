// The engine's regular expressions: matches, compile stops, syntax errors, and a comparison with
// the C library's POSIX matcher where both mean the same.
#include <gtest/gtest.h>
#include <regex.h>

#include <clocale>
#include <cstring>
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

// A search is one pass over the text: its work grows with the length, also for patterns whose
// states live to the end of the text from every position.
TEST(RegexTest, SearchWorkGrowsLinearlyWithTheText) {
  auto prose = [](size_t length) {
    static const char* const words[] = {"the ", "engine ", "reads ", "a ", "document, ", "then "};
    std::string text;
    for (size_t i = 0; text.size() < length; ++i) text += words[(i * 7 + i / 3) % std::size(words)];
    text.resize(length);
    return text;
  };
  auto letters = [](size_t length) { return std::string(length, 'a'); };
  // Each text ends with the pattern's required text, so the automaton has to run over all of it.
  struct Row {
    const char* pattern;
    bool prose;
    const char* tail;
    bool fromStart;  // the answer begins at 0; otherwise it is the tail's last byte
  };
  const Row rows[] = {
      {".*zzz", true, "zzz", true},
      {"a*b", false, "cb", false},
      {"(a*)*b", false, "cb", false},
      {".*d", true, "", true},  // the pass runs on to the stretch's last "d"
  };
  test::TestContext context;
  for (const Row& row : rows) {
    uint64_t steps[2] = {};
    const size_t lengths[2] = {4000, 16000};
    for (int k = 0; k < 2; ++k) {
      Regex regex;
      ASSERT_NE(regex.Compile(row.pattern, false), nullptr);
      const std::string text = (row.prose ? prose(lengths[k]) : letters(lengths[k])) + row.tail;
      const auto end = static_cast<int>(text.rfind(row.pattern[std::strlen(row.pattern) - 1]) + 1);
      int start = -1, found = -1;
      ASSERT_TRUE(regex.Search(text.c_str(), &start, &found)) << row.pattern;
      EXPECT_EQ(start, row.fromStart ? 0 : end - 1) << row.pattern;
      EXPECT_EQ(found, end) << row.pattern;
      steps[k] = regex.Steps();
    }
    EXPECT_GE(steps[0], 4000u) << row.pattern;
    // Four times the text, about four times the work (a search from every start would do 16).
    EXPECT_LE(steps[1], steps[0] * 9 / 2) << row.pattern << ": " << steps[0] << " then " << steps[1];
  }
}

// A text without the run of bytes every match needs is answered without running the automaton.
TEST(RegexTest, TextsWithoutTheRequiredBytesAreSkipped) {
  struct Row {
    const char* pattern;
    bool caseBlind;
    const char* required;
    const char* text;
    int start, end;  // -1 for no answer
  };
  const Row rows[] = {
      {".*zzz", false, "zzz", "a long line without it, zz z", -1, -1},
      {".*word", true, "word", "a WoRd here", 0, 6},
      {".*word", false, "word", "a WoRd here", -1, -1},
      {"ab+c", false, "ab", "xabbbc", 1, 6},
      {"x(ab)*yz", false, "yz", "xy z", -1, -1},
      {"[ab]cd", false, "cd", "bcd", 0, 3},
      {"W.*ORD", true, "ord", "w then Word", 0, 11},
      {"a ord", false, "ord", "a\xa0ord", 0, 5},  // a blank matches byte 160 too
      {"a|b", false, "", "b", 0, 1},
      {"c*d?", false, "", "ccd", 0, 3},
      {"^b", false, "b", "ac", -1, -1},
  };
  test::TestContext context;
  for (const Row& row : rows) {
    Regex regex;
    ASSERT_NE(regex.Compile(row.pattern, row.caseBlind), nullptr) << row.pattern;
    EXPECT_EQ(regex.RequiredText(), row.required) << row.pattern;
    int start = -1, end = -1;
    EXPECT_EQ(regex.Search(row.text, &start, &end), row.start >= 0) << row.pattern;
    EXPECT_EQ(start, row.start) << row.pattern;
    EXPECT_EQ(end, row.end) << row.pattern;
    if (row.start < 0 && *row.required) {
      EXPECT_EQ(regex.Steps(), 0u) << row.pattern;
    }
  }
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

// A random pattern over a small alphabet; sets get their own members, "^" and "-" among them.
std::string RandomPattern(std::mt19937& random) {
  static const char outside[] = {'a', 'b', ' ', '.', '*', '+', '?', '|', '(', ')', '[', ']',
                                 '\xE9'};
  static const char inside[] = {'a', 'b', ' ', '-', '^', '\xE9'};
  std::string pattern;
  const int length = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < length; ++i) {
    const char c = outside[random() % std::size(outside)];
    pattern += c;
    if (c != '[') continue;
    const int members = static_cast<int>(random() % 4);
    for (int k = 0; k < members; ++k) pattern += inside[random() % std::size(inside)];
    if (random() % 10 != 0) pattern += ']';
  }
  return pattern;
}

// Whether the pattern is one whose meaning both matchers share. Skipped: a quantifier that
// starts a sequence or follows another, an empty alternative or group, an unmatched ")" (the
// engine stops there), an unclosed set, a set that is empty or only "^" (the engine's ends at
// the first "]"), a range with a byte above 127.
bool Comparable(const std::string& p) {
  int depth = 0;
  char previous = '(';  // the start behaves like an opening parenthesis
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '[') {
      const size_t close = p.find(']', i + 1);
      if (close == std::string::npos) return false;
      const std::string set = p.substr(i + 1, close - i - 1);
      if (set.empty() || set == "^") return false;
      for (size_t k = 1; k + 1 < set.size(); ++k) {
        if (set[k] == '-' && (set[k - 1] < 0 || set[k + 1] < 0)) return false;
      }
      i = close;
      previous = ']';
      continue;
    }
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

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char OtherCase(char c) { return static_cast<char>(c ^ 0x20); }

// A set for the oracle as an explicit list of bytes: the blank as bytes 1, 32 and 160, ranges
// spelled out (a character, "-" and a character: only ASCII ranges get here), each letter with its
// other ASCII form when case-blind; "]" first, "-" last and "^" never first, so all stay plain.
std::string OracleSet(const std::string& set, bool caseBlind) {
  const bool negated = set[0] == '^';
  bool member[256] = {};
  auto add = [&](char c) {
    member[static_cast<unsigned char>(c)] = true;
    if (caseBlind && IsAsciiLetter(c)) member[static_cast<unsigned char>(OtherCase(c))] = true;
  };
  for (size_t k = negated ? 1 : 0; k < set.size(); ++k) {
    if (k + 2 < set.size() && set[k + 1] == '-') {
      for (int r = set[k]; r <= set[k + 2]; ++r) add(static_cast<char>(r));
      k += 2;
    } else if (set[k] == ' ') {
      for (char c : {'\x01', ' ', '\xA0'}) add(c);
    } else {
      add(set[k]);
    }
  }
  std::string body = member[']'] ? "]" : "";  // a "]" is plain only first
  for (int c = 1; c < 256; ++c) {
    if (member[c] && c != '-' && c != '^' && c != ']') body += static_cast<char>(c);
  }
  if (member['^']) body += '^';
  if (member['-']) body += '-';
  if (body == "^-") body = "-^";
  if (body.empty()) return "";  // the engine's empty set: nothing the oracle can spell
  return (negated ? "[^" : "[") + body + "]";
}

// The oracle's form, anchored: the engine's blank and "." as explicit bracket sets, case-blind
// letters as both ASCII forms.
std::string ForOracle(const std::string& p, bool caseBlind) {
  std::string out = "^(";
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '[') {
      const size_t close = p.find(']', i + 1);
      const std::string set = OracleSet(p.substr(i + 1, close - i - 1), caseBlind);
      if (set.empty()) return "";
      out += set;
      i = close;
    } else if (c == ' ') {
      out += "[\x01 \xA0]";
    } else if (c == '.') {
      out += "[\x01-\xFF]";
    } else if (caseBlind && IsAsciiLetter(c)) {
      out += std::string("[") + c + OtherCase(c) + "]";
    } else {
      out += c;
    }
  }
  return out + ")";
}

TEST(RegexTest, AgreesWithThePosixMatcher) {
  test::TestContext context;
  std::setlocale(LC_ALL, "C");
  {
    // The oracle must take bytes above 127 as plain bytes, without case forms.
    regex_t high;
    ASSERT_EQ(regcomp(&high, "^(\xE9)", REG_EXTENDED | REG_ICASE), 0);
    regmatch_t match[1];
    EXPECT_EQ(regexec(&high, "\xE9", 1, match, 0), 0);
    EXPECT_EQ(match[0].rm_eo, 1);
    EXPECT_NE(regexec(&high, "\xC9", 1, match, 0), 0);
    regfree(&high);
  }
  std::mt19937 random(20261214);
  static const char alphabet[] = {'a', 'b', 'A', ' ', '\x01', '\xA0', 'x', '\xE9', '\xC9', '-', '^'};
  int compared = 0;
  for (int n = 0; n < 5000; ++n) {
    const std::string pattern = RandomPattern(random);
    const bool caseBlind = random() % 2;
    if (!Comparable(pattern)) continue;
    Regex regex;
    if (!regex.Compile(pattern.c_str(), caseBlind)) continue;
    const std::string translated = ForOracle(pattern, caseBlind);
    regex_t oracle;
    if (translated.empty() || regcomp(&oracle, translated.c_str(), REG_EXTENDED) != 0) continue;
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
      if (found) {
        ASSERT_EQ(end, start + oracleMatch(static_cast<size_t>(start)))
            << pattern << " on \"" << text << "\"";
      }
    }
    regfree(&oracle);
  }
  std::printf("compared %d patterns with the POSIX matcher\n", compared);
  EXPECT_GT(compared, 1000);
  EXPECT_TRUE(context.Messages().empty());
}

// Searching from chosen starts answers what a longest match tried at each chosen start in turn
// answers: the first with at least one character.
TEST(RegexTest, SearchFromChosenStartsAgreesWithTryingEachStart) {
  test::TestContext context;
  std::mt19937 random(20261215);
  static const char alphabet[] = {'a', 'b', ' ', '\xE9', 'x'};
  int compared = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string pattern = RandomPattern(random);
    if (random() % 4 == 0) pattern = "^" + pattern;
    if (random() % 4 == 0) pattern += "$";
    Regex regex;
    if (!regex.Compile(pattern.c_str(), random() % 2)) continue;
    ++compared;
    for (int t = 0; t < 6; ++t) {
      std::string text;
      const int length = static_cast<int>(random() % 10);
      for (int i = 0; i < length; ++i) text += alphabet[random() % std::size(alphabet)];
      std::vector<bool> startable(static_cast<size_t>(length));
      for (int i = 0; i < length; ++i) startable[i] = random() % 3 != 0;
      const int from = length > 0 ? static_cast<int>(random() % 2) : 0;
      int expectedStart = -1, expectedEnd = -1;
      for (int i = from; i < length && expectedStart < 0; ++i) {
        if (!startable[i]) continue;
        if (const int m = regex.MatchAt(text.c_str() + i); m > 0) {
          expectedStart = i;
          expectedEnd = i + m;
        }
      }
      int start = -1, end = -1;
      if (!regex.SearchStarts(text.c_str(), length, from, startable, &start, &end)) start = end = -1;
      ASSERT_EQ(start, expectedStart) << pattern << " on \"" << text << "\"";
      ASSERT_EQ(end, expectedEnd) << pattern << " on \"" << text << "\"";
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace vm
