// The resource-file tokenizer.
#include "sgml/resources/ResTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KeywordTable.h"
#include "sgml/resources/MemInStream.h"

namespace vm {
namespace {

// Every token as "<code>:<text>", and "error" when reading stopped at an error.
std::vector<std::string> Tokens(const std::string& input, bool keepCase,
                                const KeywordTable* keywords = nullptr) {
  // The size is passed along, so a zero byte inside the input reaches the tokenizer instead of
  // ending the text here.
  MemInStream in(input.data(), input.size());
  ResTokenizer tokens(in, keywords, keepCase);
  std::vector<std::string> out;
  for (int token; (token = tokens.Next()) != ResTokenizer::kEnd;) {
    out.push_back(std::to_string(token) + ":" + tokens.Text());
  }
  // An error also ends the loop through kEnd, so it can be told from a normal end only by asking
  // afterwards.
  if (tokens.Error()) out.push_back("error");
  return out;
}

TEST(ResTokenizerTest, Table) {
  using V = std::vector<std::string>;
  struct Case {
    std::string input;
    bool keepCase;
    V expected;
  };
  // Code 1 is a quoted literal, code 2 a plain word. A comment opens only where a token could
  // begin, so one----two stays a single word, and a quote inside a word is part of it. A single
  // dash at the start of a token is an error, as is a comment without its closing pair, while an
  // open literal simply runs to the end. Without keepCase words are upper-cased, accented Latin-1
  // letters included, but literals are left alone.
  const Case cases[] = {
      {"\"a b\" 'c \"d\"' \"\"", true, V{"1:a b", "1:c \"d\"", "1:"}},
      {"\"Mixed Case\"", false, V{"1:Mixed Case"}},
      {"one -- a comment -- two", true, V{"2:one", "2:two"}},
      {"one -- spans\r\nlines --\r\n\ttwo", true, V{"2:one", "2:two"}},
      {"one----two", true, V{"2:one----two"}},
      {"a\"b c-d e'", true, V{"2:a\"b", "2:c-d", "2:e'"}},
      {"-- one -- -- two --", true, V{}},
      {"one - two", true, V{"2:one", "error"}},
      {"one -x", true, V{"2:one", "error"}},
      {"one -- never ends", true, V{"2:one", "error"}},
      {"one -- ends in a dash -", true, V{"2:one", "error"}},
      {"\"unterminated literal", true, V{"1:unterminated literal"}},
      {"MiXed Words", true, V{"2:MiXed", "2:Words"}},
      {"MiXed caf\xe9", false, V{"2:MIXED", "2:CAF\xc9"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(c.input, c.keepCase), c.expected) << c.input;
  }
}

TEST(ResTokenizerTest, EmbeddedNulEndsTheInput) {
  // The length is given because the text would otherwise stop at its zero byte: 6 + 1 + 5
  // characters.
  const std::string input("before\0after", 12);
  EXPECT_EQ(Tokens(input, true), std::vector<std::string>{"2:before"});
  const std::string literal("\"lit\0eral\" next", 15);
  // The literal is cut at the zero byte and still counts as a token, with no error.
  EXPECT_EQ(Tokens(literal, true), std::vector<std::string>{"1:lit"});
}

TEST(ResTokenizerTest, LongTokensAreCutAt2000) {
  std::string literal = "\"" + std::string(2000, 'a') + "b\"";
  std::vector<std::string> tokens = Tokens(literal, true);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], "1:" + std::string(2000, 'a'));
  // The cut-off rest is read on as a word; the closing quote belongs to it.
  EXPECT_EQ(tokens[1], "2:b\"");
  // A long word is split in the same way: 2003 characters give one token of 2000 and one of 3.
  std::string word = std::string(2003, 'w');
  EXPECT_EQ(Tokens(word, true), (std::vector<std::string>{"2:" + std::string(2000, 'w'), "2:www"}));
}

// A word of exactly the limit is whole: only one longer is told as cut.
TEST(ResTokenizerTest, OnlyAWordLongerThanTheLimitIsToldCut) {
  struct Case {
    std::string input;
    bool told;
  };
  const Case cases[] = {
      {std::string(1999, 'w'), false},          {std::string(2000, 'w'), false},
      {std::string(2000, 'w') + " next", false}, {std::string(2000, 'w') + "\n", false},
      {std::string(2001, 'w'), true},           {std::string(2001, 'w') + " next", true},
  };
  for (const Case& c : cases) {
    MemInStream in(c.input.data(), c.input.size());
    ResTokenizer tokens(in, nullptr, true);
    // Reads to the end first, so that Problem is asked after every token has been seen.
    while (tokens.Next() != ResTokenizer::kEnd) {
    }
    EXPECT_EQ(!tokens.Problem().empty(), c.told) << c.input.size() << ": " << tokens.Problem();
  }
}

TEST(ResTokenizerTest, KeywordsAnswerTheirCodes) {
  // The codes differ from 1 and 2, so a keyword cannot be mistaken for a literal or a word.
  const KeywordDef defs[] = {{"PUBLIC", 4}, {"LAUNCH", 6}};
  KeywordTable keywords(32, defs);
  // Words are upper-cased before the lookup, which is why public and Launch are found. A quoted
  // PUBLIC stays a literal, and LAUNCHER is a plain word because the whole word must match.
  EXPECT_EQ(Tokens("public \"PUBLIC\" Launch launcher", false, &keywords),
            (std::vector<std::string>{"4:PUBLIC", "1:PUBLIC", "6:LAUNCH", "2:LAUNCHER"}));
  // With case kept, only the exact keyword is one.
  EXPECT_EQ(Tokens("public PUBLIC", true, &keywords),
            (std::vector<std::string>{"2:public", "4:PUBLIC"}));
}

}  // namespace
}  // namespace vm
