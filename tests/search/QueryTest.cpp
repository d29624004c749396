// The query language: operators, phrases, element terms and flags over a hand-built manual.
#include <gtest/gtest.h>

#include <string>

#include "SearchTestDoc.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "sgml/model/ElemNode.h"

namespace vm {
namespace {

// Offsets: TITLE [0,14) "Engine manual ", P [14,37), H1 [37,41), H2 [41,45), H3 [45,49),
// H4 [49,53), SEC [53,75) with its TITLE [53,56) and P [56,75).
constexpr const char* kManual =
    "<BOOK><TITLE>Engine manual </TITLE>"
    "<P ROLE=intro>the engine runs in oil </P>"
    "<H1 CLASS=Note>note</H1><H2 CLASS=WARN>warn</H2><H3 CLASS=other>othr</H3>"
    "<H4 CLASS=\"\">empt</H4>"
    "<SEC><TITLE>a b</TITLE><P>a and b or c colour</P></SEC></BOOK>";

// One query and its outcome. The hits are written as DumpRanges prints them: half-open offsets in
// text order, with the tag after a range that is an element.
struct Row {
  const char* query;
  int flags;
  const char* hits;
  int messages;  // how many times message 27 shows
};

// Builds a new context and document for each row, so messages from one query do not count towards
// the next. The returned number must also equal the size of the result list.
void RunRows(const Row* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    test::TestContext context;
    test::SearchTestDoc doc(kManual);
    RangeList result;
    const int n = SearchDoc(row.query, doc.Doc(), nullptr, result, row.flags);
    EXPECT_EQ(test::DumpRanges(result), row.hits) << row.query;
    EXPECT_EQ(n, result.Count()) << row.query;
    EXPECT_EQ(context.Messages().size(), static_cast<size_t>(row.messages)) << row.query;
    for (const auto& message : context.Messages()) EXPECT_EQ(message.number, 27);
  }
}

// Operators group to the right. "oil or engine in <title>" keeps oil at [33,36), outside any
// title, so "in" applies to engine alone; "engine in <p> or <title>" searches within both kinds of
// element. "and" keeps ranges found on both sides, so two different words give nothing. Quotes
// turn an operator into plain text.
TEST(QueryTest, OperatorsAndGrouping) {
  const Row rows[] = {
      {"engine IN <title>", 0, "[0,6)", 0},
      {"engine Cont <title>", 0, "", 0},
      {"<title> cont engine", 0, "[0,14) <TITLE>", 0},
      {"'in'", 0, "[3,5) [21,23) [30,32)", 0},
      {"engine in <p> or <title>", 0, "[0,6) [18,24)", 0},
      {"oil or engine in <title>", 0, "[0,6) [33,36)", 0},
      {"(note) and (othr)", 0, "", 0},
      {"(engine) and (engine)", 0, "[0,6) [18,24)", 0},
      {"<p> cont colour", 0, "[56,75) <P>", 0},
      {"", 0, "", 0},
  };
  RunRows(rows, std::size(rows));
}

// Long operator chains and deep parentheses must end in one message, not exhaust the stack; 257
// nested parentheses are already too many. An element term without its closing bracket finds
// nothing but shows no message.
TEST(QueryTest, SyntaxErrors) {
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "a or ";
  deep += "a";
  const std::string parens = std::string(10000, '(') + "a" + std::string(10000, ')');
  const std::string pastBound = std::string(257, '(') + "a" + std::string(257, ')');
  // The rows keep bare pointers into the strings built above, which must therefore outlive
  // RunRows.
  const Row rows[] = {
      {"and foo", 0, "", 1},
      {"<para", 0, "", 0},
      {"<para role>", 0, "", 1},
      {"(engine", 0, "", 1},
      {"engine in", 0, "", 1},
      {"<(h[0-9>", 0, "", 1},
      {deep.c_str(), 0, "", 1},
      {parens.c_str(), 0, "", 1},
      {pastBound.c_str(), 0, "", 1},
  };
  RunRows(rows, std::size(rows));
}

// H4 has an empty CLASS, and a parenthesised value pattern accepts it whatever the pattern says:
// (x) finds H4 alone. The plain value note does not accept it and finds just H1.
TEST(QueryTest, ElementTerms) {
  const Row rows[] = {
      {"<* role=*>", 0, "[14,37) <P>", 0},
      {"<p role=INTRO>", 0, "[14,37) <P>", 0},
      {"<(h[0-9]) class=(note|warn)>", 0, "[37,41) <H1> [41,45) <H2> [49,53) <H4>", 0},
      {"<(h[0-9]) (cl.*)=(x)>", 0, "[49,53) <H4>", 0},
      {"<* * = note>", 0, "[37,41) <H1>", 0},
      {"<sec>", 0, "[53,75) <SEC>", 0},
      {"<title>", 0, "[0,14) <TITLE> [53,56) <TITLE>", 0},
  };
  RunRows(rows, std::size(rows));
}

// Runs of spaces match a single one, and a quoted piece joins the letters that touch it. The
// 95-letter word is left out of its phrase, so engine is still found. A bad pattern shows its
// message, yet the other side of an "or" still gives its hits.
TEST(QueryTest, PhrasesAndFlags) {
  const std::string word150(150, 'a');
  const std::string quoted600 = "'" + std::string(600, 'e') + "'";
  const std::string overflow = "engine " + std::string(95, 'z');
  const Row rows[] = {
      {"engine  runs", 0, "[18,29)", 0},
      {"'en'gine", 0, "[0,6) [18,24)", 0},
      {"'en' gine", 0, "", 0},
      {word150.c_str(), 0, "", 0},
      {overflow.c_str(), 0, "[0,6) [18,24)", 0},
      {quoted600.c_str(), 0, "", 0},
      {"a and b", kSearchWholeText, "[56,63)", 0},
      {"colou?r", kSearchRegex, "[69,75)", 0},
      {"colou?r", 0, "", 0},
      {"colou?r", kSearchRegex | kSearchWholeText, "[69,75)", 0},
      {"Engine", kSearchMatchCase, "[0,6)", 0},
      {"a", kSearchWordStart | kSearchWordEnd, "[53,54) [56,57)", 0},
      {"eng", kSearchWordStart, "[0,3) [18,21)", 0},
      {"ine", kSearchWordEnd, "[3,6) [21,24)", 0},
      {"[ab", kSearchRegex | kSearchWholeText, "", 1},
      {"(ab) or engine", kSearchRegex, "[0,6) [18,24)", 0},
      {"'[ab' or engine", kSearchRegex, "[0,6) [18,24)", 1},
  };
  RunRows(rows, std::size(rows));
}

TEST(QueryTest, DeepTreesFinishWithoutRecursion) {
  test::TestContext context;
  std::string description;
  // Deep enough that a search calling itself once per level would risk running out of stack.
  const int depth = 100000;
  for (int i = 0; i < depth; ++i) description += "<E>";
  description += "cat cats";
  for (int i = 0; i < depth; ++i) description += "</E>";
  test::SearchTestDoc doc(description);
  struct Case {
    const char* query;
    int flags;
    int hits;
  };
  // Every nested element is a hit for <e>. As a whole word cat is found once, because cats fails
  // the word end, while the pattern ca. matches in both words.
  for (const Case& c : {Case{"<e>", 0, depth}, Case{"cat", kSearchWordStart | kSearchWordEnd, 1},
                        Case{"ca.", kSearchRegex, 2}}) {
    RangeList result;
    EXPECT_EQ(SearchDoc(c.query, doc.Doc(), nullptr, result, c.flags), c.hits) << c.query;
  }
}

}  // namespace
}  // namespace vm
