// Condition expressions: tokens, syntax errors, and evaluation for elements and for entity
// references, with the host's functions answered by the fake host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EngineMessages.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "style/CondParse.h"
#include "style/StyleTestDoc.h"
#include "support/FakeStyleHost.h"

namespace vm {
namespace {

// Shared setup for the evaluation tests. No test passes host_ to the parser or the evaluator, yet
// each reads calls and messages back from it, so a fake host takes effect simply by being
// constructed. Tests that declare a local host depend on the newest one being the host that
// answers.
class ConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty optional means the function gives no value, so \no alone is false, and \no = \no is
    // true because two missing values compare equal.
    host_.functions["no"] = std::nullopt;
    host_.functions["yes"] = "1";
  }

  // Compiles the text (which must compile) and evaluates it for an element.
  bool Eval(const std::string& text, ElemNode* element, DisplayNode* display = nullptr) {
    std::unique_ptr<CondTest> test = CondParse(text);
    EXPECT_NE(test, nullptr) << text;
    // The expectation above doesn't stop the test, so a failed compile must be caught here before
    // the pointer is used.
    return test && test->EvalElement(doc_.Doc(), element, display);
  }
  // Here the entity is the subject and holder is the element that contains the reference, which is
  // where paths start.
  bool EvalEntity(const std::string& text, Entity* entity, ElemNode* holder) {
    std::unique_ptr<CondTest> test = CondParse(text);
    EXPECT_NE(test, nullptr) << text;
    return test && test->EvalEntity(entity, doc_.Doc(), holder, nullptr);
  }

  test::FakeStyleHost host_;
  test::StyleTestDoc doc_;
};

TEST(CondScanTokenTest, ReadsWordsKeywordsQuotesAndStopsAtOtherCharacters) {
  struct Row {
    const char* text;
    CondToken token;
    const char* tokenText;
    // Offset just past the token. For "  Para-1 x" the two blanks are skipped and six characters
    // read, giving 8. A character that can't start a token is not consumed, so ", NEXT" stays at
    // 0.
    size_t end;
  } rows[] = {
      {"  Para-1 x", CondToken::kText, "Para-1", 8},
      {"'it''s'", CondToken::kText, "it", 4},
      {"\"open to the end", CondToken::kText, "open to the end", 16},
      {"\"\"", CondToken::kText, "", 2},
      {"and", CondToken::kAnd, "and", 3},
      {"Son", CondToken::kChild, "Son", 3},
      {"CHILD", CondToken::kChild, "CHILD", 5},
      {"PREVIOUS", CondToken::kText, "PREVIOUS", 8},  // keywords are whole words
      {"\\x", CondToken::kBackslash, "", 1},
      {")", CondToken::kCloseParen, "", 1},
      {", NEXT", CondToken::kEnd, "", 0},
      {"   ", CondToken::kEnd, "", 3},
  };
  for (const Row& row : rows) {
    size_t position = 0;
    // Starts non-empty so that the rows expecting "" prove the scanner clears the text for tokens
    // that carry none.
    std::string text = "stale";
    EXPECT_EQ(CondScanToken(row.text, position, text), row.token) << row.text;
    EXPECT_EQ(text, row.tokenText) << row.text;
    EXPECT_EQ(position, row.end) << row.text;
  }
}

TEST_F(ConditionTest, SyntaxErrorsReportOneMessageAndCompileToNothing) {
  // Each row breaks off or misplaces one part: an operand missing beside an operator, an unclosed
  // bracket, a slash not followed by another relative, or a parenthesis where a comparison needs a
  // plain value. "\\f(a, b)" fails because arguments are separated by blanks and a comma scans as
  // the end.
  const char* failures[] = {
      "",        "(a",   "(a AND b", ")",    "NOT",   "a =",   "= a",        "a AND",
      "a OR )",  "\\",   "\\(x)",    "\\f(", "\\f(a", "\\f(a = b)", "\\f(a, b)", "[",
      "[TYPE",   "[]",   "['TYPE'",  "PAR/", "PAR/x", "PAR/[ID]",   "PAR[ID",     "a = (b)",
  };
  for (const char* text : failures) {
    // A new host for each row keeps messages from adding up. It must exist before the parse, which
    // reports to it.
    test::FakeStyleHost host;
    EXPECT_EQ(CondParse(text), nullptr) << text;
    // Comparing the whole list also catches a second message for the same error.
    EXPECT_EQ(host.MessageNumbers(), std::vector<int>{kMsgQualifierSyntax}) << text;
  }
}

// Parsing stops at the first token that can't continue a complete expression. "CHILD ) junk" is
// therefore just CHILD, whereas "a OR )" in the syntax error test fails because an operand is
// still due.
TEST_F(ConditionTest, TextAfterACompleteExpressionIsIgnored) {
  ElemNode* root = doc_.Build("<CHAPTER><P>a</P></CHAPTER>");
  struct Row {
    const char* text;
    bool onRoot;
  } rows[] = {
      {"a b", true},  // the presence test of the text a
      {"PAR , NEXT", false},
      {"CHILD ) junk", true},
      {"'x' = X] AND", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Eval(row.text, root), row.onRoot) << row.text;
  }
  EXPECT_TRUE(host_.Messages().empty());
}

// Parentheses, NOT and chained operators all count towards the same depth limit, which bounds the
// parser's recursion.
TEST_F(ConditionTest, NestingDeeperThanTheLimitIsASyntaxError) {
  auto nested = [](int depth) {
    return std::string(depth, '(') + "a" + std::string(depth, ')');
  };
  EXPECT_NE(CondParse(nested(kMaxCondDepth - 1)), nullptr);
  EXPECT_EQ(CondParse(nested(kMaxCondDepth + 1)), nullptr);
  std::string nots;
  for (int i = 0; i < kMaxCondDepth + 1; ++i) nots += "NOT ";
  EXPECT_EQ(CondParse(nots + "a"), nullptr);
  // This looks flat but nests, because the right side of each AND is parsed as a further
  // expression inside the one before.
  std::string chain = "a";
  for (int i = 0; i < kMaxCondDepth + 1; ++i) chain += " AND a";
  EXPECT_EQ(CondParse(chain), nullptr);
  // Three rejected texts give one message each, and the accepted one adds none.
  EXPECT_EQ(host_.MessageNumbers(), std::vector<int>(3, kMsgQualifierSyntax));
}

TEST_F(ConditionTest, AttributesRelativesAndTypeNamesOfAnElement) {
  // Path "0" is the SECTION, "0.0" the P with ID p1, "0.1" the second P and "0.2" the NOTE.
  doc_.Build(
      "<CHAPTER><SECTION><P ID=p1 TYPE=WARNING>a</P><P>b</P><NOTE>c</NOTE></SECTION>"
      "</CHAPTER>");
  // A missing value is false by itself but equals another missing value. From 0.2, PAR[ID] and
  // PREV[ID] are both missing, so they match; from 0.1, PREV[ID] is p1 and they differ. Values
  // compare without regard to case, unlike attribute names.
  struct Row {
    const char* text;
    const char* element;  // child indexes from the root
    bool holds;
  } rows[] = {
      {"[TYPE]", "0.0", true},   // specified
      {"[TYPE]", "0.2", true},   // NOTE's declared default
      {"[TYPE]", "0.1", false},  // declared without a default, not specified
      {"NOT [TYPE]", "0.1", true},
      {"NOT [TYPE]", "0.2", false},
      {"[TYPE]='warning'", "0.0", true},
      {"[TYPE] = info", "0.2", true},
      {"[type]", "0.0", false},  // names compare as interned names
      {"PAR[ID] = PREV[ID]", "0.2", true},  // neither has an ID
      {"PAR[ID] = PREV[ID]", "0.1", false},
      {"PREV[ID] = P1", "0.1", true},
      {"PAR/PAR = CHAPTER", "0.0", true},
      {"PAR/PAR = chapter", "0.0", true},
      {"PAR = CHAPTER", "0.0", false},
      {"PAR/PAR/PAR", "0.0", false},  // past the root: no value
      {"NOT PAR/PAR/PAR = X", "0.0", true},
      {"PREV", "0.0", false},
      {"NEXT/NEXT = NOTE", "0.0", true},
      {"NEXT/NEXT/NEXT = NOTE", "0.0", false},
      {"SON = P", "0", true},
      {"child/next = p", "0", true},
      {"CHILD[ID] = p1", "0", true},
      {"CHILD/CHILD", "0", false},
      {"'a b' = \"A B\"", "0", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Eval(row.text, doc_.At(row.element)), row.holds) << row.text << " on " << row.element;
  }
}

TEST_F(ConditionTest, OperatorsAreRightRecursiveAndStopAsSoonAsTheLeftDecides) {
  ElemNode* root = doc_.Build("<D>x</D>");
  struct Row {
    const char* text;
    bool holds;
    // The count shows the grouping where the result alone can't. "NOT \\no AND \\yes" makes two
    // calls because NOT covers only \no; if it covered the whole AND, the result would still be
    // true but after one call.
    int hostCalls;
  } rows[] = {
      {"\\no AND \\yes OR \\yes", false, 1},
      {"\\yes OR \\no AND \\no", true, 1},  // left-associative reading would be false
      {"\\yes OR \\no", true, 1},
      {"\\no OR \\yes", true, 2},
      {"NOT \\no AND \\yes", true, 2},
      {"NOT (\\yes OR \\no)", false, 1},
      {"NOT (\\no AND \\yes)", true, 1},
      {"NOT NOT \\yes", true, 1},
      {"NOT NOT \\no", false, 1},
      {"\\yes = 1", true, 1},
      {"\\no = \\no", true, 2},  // both without a value
      {"\\no = 1", false, 1},
      {"\\unknown", false, 1},
  };
  for (const Row& row : rows) {
    test::FakeStyleHost host;
    // The new host knows none of the fixture's functions, so they are copied; its call list starts
    // empty for the count.
    host.functions = host_.functions;
    EXPECT_EQ(Eval(row.text, root), row.holds) << row.text;
    EXPECT_EQ(static_cast<int>(host.functionCalls.size()), row.hostCalls) << row.text;
  }
}

TEST_F(ConditionTest, OutmodeAnswersFromTheRootDisplayKindAndTheLastArgument) {
  ElemNode* root = doc_.Build("<D>x</D>");
  // These bytes are not display nodes. Their addresses only serve as distinct keys for the fake
  // host, so nothing may read through the pointers.
  char displays[5];
  for (int kind = 1; kind <= 4; ++kind) {
    host_.displayKinds[reinterpret_cast<DisplayNode*>(&displays[kind])] = kind;
  }
  struct Row {
    const char* text;
    // Indexed by kind, with 0 for a null display. A known mode that doesn't match has no value
    // rather than 0, which is why "\\outmode(print) = 0" never holds, while an unknown mode gives
    // the text 0 and so passes a presence test.
    const char* holdsForKinds;  // one character per display: none, then kinds 1 to 4
  } rows[] = {
      {"\\outmode(print)", "00001"},
      {"\\outmode(online)", "01110"},
      {"\\outmode(ascii)", "10000"},
      {"\\outmode(paper)", "11111"},
      {"\\outmode(Print)", "11111"},  // not a mode: the text 0
      {"\\outmode(print) = 0", "00000"},
      {"\\outmode(print) = 1", "00001"},
      {"\\outmode(online print)", "00001"},
      {"\\outmode(print online)", "01110"},
      {"\\outmode = 0", "11111"},
      {"NOT \\outmode(ascii)", "01111"},
  };
  for (const Row& row : rows) {
    for (int kind = 0; kind <= 4; ++kind) {
      DisplayNode* display = kind ? reinterpret_cast<DisplayNode*>(&displays[kind]) : nullptr;
      EXPECT_EQ(Eval(row.text, root, display), row.holdsForKinds[kind] == '1')
          << row.text << " kind " << kind;
    }
  }
  // The built-in function is answered without asking the host.
  EXPECT_TRUE(host_.functionCalls.empty());
}

TEST_F(ConditionTest, HostFunctionsReceiveTheLast64ArgumentsInTheOrderWritten) {
  ElemNode* root = doc_.Build("<D>x</D>");
  std::string many = "\\many(";
  std::string expected = "many(";
  for (int i = 1; i <= 70; ++i) {
    many += " a" + std::to_string(i);
    // Of 70 arguments the first 6 are dropped, leaving a7 to a70. The first one kept gets no blank
    // before it.
    if (i > 6) expected += (i > 7 ? " a" : "a") + std::to_string(i);
  }
  struct Row {
    std::string text;
    std::string call;
  } rows[] = {
      {"\\check(a b)", "check(a b)"},
      {"\\check", "check()"},
      {"\\check()", "check()"},
      {"\\check( NOT and Son 'x y' )", "check(NOT and Son x y)"},
      {"\\Outmode(print)", "Outmode(print)"},  // only the exact name is built in
      {many + ")", expected + ")"},
  };
  for (const Row& row : rows) {
    host_.functionCalls.clear();
    // The result doesn't matter here, only the call it causes. Keywords arrive as plain text and
    // quotes are removed.
    Eval(row.text, root);
    EXPECT_EQ(host_.functionCalls, std::vector<std::string>{row.call}) << row.text;
  }
  EXPECT_EQ(host_.functionElements.back(), root);
  EXPECT_EQ(host_.functionEntities.back(), nullptr);
}

TEST_F(ConditionTest, AHostAnswerIsKeptUntilTheNextEvaluation) {
  ElemNode* root = doc_.Build("<D>x</D>");
  // Compiled before f is defined, which shows that functions are looked up on evaluation. The same
  // compiled test is then reused, so an answer held over from an earlier run would show.
  std::unique_ptr<CondTest> test = CondParse("\\f = abc");
  host_.functions["f"] = "ABC";
  EXPECT_TRUE(test->EvalElement(doc_.Doc(), root, nullptr));
  host_.functions["f"] = "other";
  EXPECT_FALSE(test->EvalElement(doc_.Doc(), root, nullptr));
  host_.functions["f"] = std::nullopt;
  EXPECT_FALSE(test->EvalElement(doc_.Doc(), root, nullptr));
}

TEST_F(ConditionTest, AnEntityReferenceReadsItsDataAttributesAndPathsFromItsHolder) {
  ExternalEntity* fig = doc_.AddFigure("fig", "50");
  ExternalEntity* plain = doc_.AddFigure("plain", nullptr);
  doc_.Build("<SECTION ID=s1><P ID=p1>a{ENT:fig}</P><NOTE>b</NOTE></SECTION>");
  // The P with ID p1. For an entity the first PAR leads to this holder itself, not to its parent,
  // so PAR/PAR is the SECTION.
  ElemNode* holder = doc_.At("0");
  struct Row {
    const char* text;
    Entity* entity;
    bool holds;
  } rows[] = {
      {"[SCALE] = 50", fig, true},     // specified
      {"[ROTATE] = 0", fig, true},     // the notation's default
      {"[SCALE] = 100", plain, true},  // nothing specified
      {"[scale]", fig, false},
      {"[WIDTH]", fig, false},
      {"[ID]", fig, false},  // not the holder's
      {"PAR[ID] = p1", fig, true},
      {"PAR = P", fig, true},
      {"PAR/PAR[ID] = s1", fig, true},
      {"PAR/NEXT = NOTE", fig, true},
      {"CHILD", fig, false},  // only a walk up from the holder leads anywhere
      {"NEXT", fig, false},
      {"NOT PREV", fig, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EvalEntity(row.text, row.entity, holder), row.holds) << row.text;
  }
  EvalEntity("\\check(x)", fig, holder);
  // The host is given both the holder and the entity, whereas evaluating an element passes a null
  // entity.
  EXPECT_EQ(host_.functionElements, std::vector<ElemNode*>{holder});
  EXPECT_EQ(host_.functionEntities, std::vector<Entity*>{fig});
}

}  // namespace
}  // namespace vm
