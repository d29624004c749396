// The host parser's records: the nine words of opens, entity changes, messages and the start of
// the instance; cut paths; locations without identifiers; cancelling.
#include "sgml/parser/HostSgmlParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ParseRecorder.h"
#include "sgml/resources/ExtId.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using test::ParseRecorder;
using test::ParseRecordCopy;

// Fixture for the tests below: a test writes its input to dir_, parses it with a recorder
// attached, then checks the copied records by index, so both their order and their number matter.
// context_ is declared first and therefore outlives the other members.
class SgmlParserReport : public ::testing::Test {
 protected:
  test::TestContext context_;
  test::ScratchDir dir_;

  // Parses the file as a DTD; answers whether the parse stopped.
  bool ParseDtdFile(ParseRecorder& recorder, const std::string& path, bool withProcedure = true) {
    // Without a procedure every constructor argument is null or zero, so the recorder is connected
    // to nothing and its list must stay empty.
    auto parser = withProcedure
                      ? test::NewParser(recorder)
                      : std::make_unique<HostSgmlParser>(nullptr, 0, nullptr, nullptr, nullptr,
                                                         nullptr);
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, path.c_str(), nullptr, kExtDocType);
    parser->ParseDtd(id, true);
    id->Release();
    // A test may parse several times; clearing here keeps names of an earlier parse out of the
    // next result.
    elements_.clear();
    // The DTD keeps the place of this walk itself, as NextElemType takes no argument. It is read
    // after a stopped parse too, which shows what had been declared up to the stop.
    for (ElementType* t = parser->GetDtd()->FirstElemType(); t; t = parser->GetDtd()->NextElemType())
      elements_.push_back(t->NameText());
    return parser->StopFlag();
  }
  std::vector<std::string> elements_;
};

TEST_F(SgmlParserReport, OpeningTheDtdFile) {
  dir_.WriteFile("a.dtd", "<!ELEMENT a - - ANY>");
  ParseRecorder recorder;
  EXPECT_FALSE(ParseDtdFile(recorder, dir_ / "a.dtd"));
  ASSERT_EQ(recorder.records.size(), 2u);  // the open, and leaving the file at its end
  const ParseRecordCopy& r = recorder.records[0];
  EXPECT_EQ(r.words[0], 5);
  EXPECT_EQ(r.location, dir_ / "a.dtd");
  EXPECT_EQ(r.words[5], r.words[1]);
  EXPECT_EQ(r.words[2], 0);
  EXPECT_EQ(r.words[3], -1);
  // 53 is the number of kParsing in the message table tested below; records that carry no message
  // of their own have it as well.
  EXPECT_EQ(r.words[4], 53);
  EXPECT_EQ(r.words[6], 0);
  EXPECT_EQ(r.words[7], 0);
  EXPECT_EQ(r.words[8], -1);
}

TEST_F(SgmlParserReport, WarningErrorAndEntityChanges) {
  dir_.WriteFile("p.ent", "<!ELEMENT inner - - ANY>");
  // Expected order: a.dtd opens, p.ent opens, p.ent is left, the undefined q warns, the X in the
  // declaration of b is an error, a.dtd is closed. That makes the six records.
  dir_.WriteFile("a.dtd",
                 "<!ENTITY % p SYSTEM \"p.ent\">%p;\n%q;<!ELEMENT a - - ANY><!ELEMENT b - X ANY>"
                 "<!ELEMENT c - - ANY>");
  ParseRecorder recorder;
  EXPECT_TRUE(ParseDtdFile(recorder, dir_ / "a.dtd"));
  ASSERT_EQ(recorder.records.size(), 6u);
  const auto& entered = recorder.records[1];
  EXPECT_EQ(entered.words[0], 5);
  EXPECT_EQ(entered.words[4], 53);
  EXPECT_EQ(entered.location, dir_ / "p.ent");
  EXPECT_EQ(entered.text, dir_ / "p.ent");
  const auto& left = recorder.records[2];
  EXPECT_EQ(left.words[0], 9);
  EXPECT_EQ(left.location, dir_ / "a.dtd");
  // The entity declaration takes 28 bytes and the reference 3, so reading resumes at 31.
  EXPECT_EQ(left.words[3], 31);  // after "%p;" in the file returned to
  const auto& warning = recorder.records[3];
  EXPECT_EQ(warning.words[0], 3);
  EXPECT_EQ(warning.words[2], 0);
  EXPECT_EQ(warning.words[4], 3);
  EXPECT_EQ(warning.text, "q");
  EXPECT_EQ(warning.words[8], -1);
  const auto& error = recorder.records[4];
  EXPECT_EQ(error.words[0], 3);
  // Word 2 is 1 for the error and 0 for the warning before it. Only the error stops the parse,
  // since another record could follow the warning.
  EXPECT_EQ(error.words[2], 1);
  EXPECT_EQ(error.words[4], 25);
  EXPECT_EQ(error.words[5], 0);
  // The stopped parse still closes its input, and says so.
  EXPECT_EQ(recorder.records[5].words[0], 9);
  EXPECT_EQ(recorder.records[5].location, "#UNKNOWN");
  // C follows the error and is not there; B was named before its error and stays undeclared.
  std::sort(elements_.begin(), elements_.end());
  // The names come back in upper case, and INNER shows that declarations from the entity's file
  // land in the same DTD. Sorting first keeps the check independent of the order of the walk.
  EXPECT_EQ(elements_, (std::vector<std::string>{"A", "B", "INNER"}));
}

// Leaving the outermost entity is reported as any other: nothing is open any more, so the
// record's location is "#UNKNOWN" at position 0.
TEST_F(SgmlParserReport, LeavingTheDocumentEntity) {
  dir_.WriteFile("doc.sgm", "<!DOCTYPE a [<!ELEMENT a - - ANY>]><a>text</a>");
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir_ / "doc.sgm").c_str(), nullptr, 0);
  parser->ParseDoc(id, false);
  id->Release();
  ASSERT_EQ(recorder.records.size(), 3u);  // opened, the instance begins, left
  const ParseRecordCopy& left = recorder.records[2];
  // Leaving an entity gives 8 when a document is parsed, where the DTD parses above give 9.
  EXPECT_EQ(left.words[0], 8);
  EXPECT_EQ(left.location, "#UNKNOWN");
  EXPECT_EQ(left.text, "#UNKNOWN");
  EXPECT_EQ(left.words[2], 0);
  EXPECT_EQ(left.words[3], 0);
  EXPECT_EQ(left.words[4], 53);
  EXPECT_EQ(left.words[6], 0);
  EXPECT_EQ(left.words[7], 0);
  // Word 8 is 4 here, against 0 when the instance begins and -1 in the DTD parses.
  EXPECT_EQ(left.words[8], 4);
}

TEST_F(SgmlParserReport, LongPathsAreCut) {
  struct Case {
    size_t length;
    std::string expected;
  };
  std::string base = dir_.Path() + "/";
  // 100 is the longest path kept whole, 101 the shortest that is cut, and 150 lies well past the
  // limit.
  for (size_t length : {100u, 101u, 150u}) {
    SCOPED_TRACE(length);
    // The lengths are unsigned, so a scratch path too long for this would make the subtraction
    // below wrap round to a huge count. With a base of 20 bytes, length 100 takes 76 x's and the 4
    // of the extension.
    ASSERT_LT(base.size() + 8, length);
    std::string path = base + std::string(length - base.size() - 4, 'x') + ".dtd";
    ASSERT_EQ(path.size(), length);
    dir_.WriteFile(path.substr(base.size()), "");
    ParseRecorder recorder;
    ParseDtdFile(recorder, path);
    ASSERT_FALSE(recorder.records.empty());
    // A cut path is 98 characters long, not 100: the first 95 and three dots. Lengths 101 and 150
    // therefore give locations of the same size.
    std::string expected = length <= 100 ? path : path.substr(0, 95) + "...";
    EXPECT_EQ(recorder.records[0].location, expected);
  }
}

TEST_F(SgmlParserReport, LocationsWithoutIdentifiers) {
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDtdText(*parser, "    %q;");
  ASSERT_EQ(recorder.records.size(), 1u);
  EXPECT_EQ(recorder.records[0].location, "#TEXTENTITY");
  // Four blanks and the three bytes of the reference: the position is the one after the reference.
  EXPECT_EQ(recorder.records[0].words[3], 7);

  ParseRecorder none;
  auto unopened = test::NewParser(none);
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir_ / "missing.dtd").c_str(), nullptr, 2);
  unopened->ParseDtd(id, true);
  id->Release();
  // The file never opens, so there is no open record before the error and none for leaving
  // afterwards.
  ASSERT_EQ(none.records.size(), 1u);
  EXPECT_EQ(none.records[0].location, "#UNKNOWN");
  EXPECT_EQ(none.records[0].words[3], 0);
  EXPECT_EQ(none.Messages(), std::vector<std::string>{"E0 " + (dir_ / "missing.dtd")});
}

TEST_F(SgmlParserReport, CancellingAndNoProcedure) {
  dir_.WriteFile("a.dtd", "<!ELEMENT a - - ANY>%q;<!ELEMENT b - - ANY>");
  {
    ParseRecorder recorder;
    // Answering 0 cancels. Here that happens at the very first record, the open, so nothing is
    // declared and, unlike after an error, no closing record follows.
    recorder.answer = [](size_t, const ParseRecordCopy&) { return 0; };
    EXPECT_TRUE(ParseDtdFile(recorder, dir_ / "a.dtd"));
    EXPECT_EQ(recorder.records.size(), 1u);
    EXPECT_TRUE(elements_.empty());
  }
  {
    ParseRecorder recorder;
    // Only messages are answered with 0. The open passes, A is declared, and the warning for q,
    // which would not stop a parse by itself, ends it before b.
    recorder.answer = [](size_t, const ParseRecordCopy& r) { return r.IsMessage() ? 0 : 1; };
    EXPECT_TRUE(ParseDtdFile(recorder, dir_ / "a.dtd"));
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"W3 q"});
    EXPECT_EQ(elements_, std::vector<std::string>{"A"});
  }
  {
    ParseRecorder recorder;
    // With no procedure nobody can cancel: the same warning goes unreported, the parse runs to its
    // end and both elements are declared.
    EXPECT_FALSE(ParseDtdFile(recorder, dir_ / "a.dtd", false));
    EXPECT_TRUE(recorder.records.empty());
    EXPECT_EQ(elements_.size(), 2u);
  }
}

TEST_F(SgmlParserReport, InstanceBegins) {
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(*parser, "<!DOCTYPE a [<!ELEMENT a - - ANY>]><a></a>", false);
  EXPECT_EQ(parser->InstanceReached(), 1);
  // Text parsed from memory gives no records for opening or leaving, so the start of the instance
  // is the only one.
  ASSERT_EQ(recorder.records.size(), 1u);
  EXPECT_EQ(recorder.records[0].words[0], 0);
  EXPECT_EQ(recorder.records[0].words[4], 53);
  EXPECT_EQ(recorder.records[0].words[8], 0);
  EXPECT_EQ(recorder.records[0].location, "#TEXTENTITY");
}

// The message table: the numbers and texts hosts keep texts of their own for, and the severities
// the parser reports them with.
TEST(ParseMessageTable, NumbersTextsAndSeverities) {
  struct Row {
    ParseMsg message;
    int number;
    ParseSeverity severity;
    const char* argument;
    const char* text;
  } rows[] = {
      {ParseMsg::kCantOpenDocument, 0, ParseSeverity::kError, "d.sgm", "Can't open document 'd.sgm'"},
      {ParseMsg::kUndefinedEntity, 3, ParseSeverity::kWarning, "e", "Undefined entity: 'e'"},
      {ParseMsg::kBadToken, 21, ParseSeverity::kError, nullptr, "Bad Token"},
      {ParseMsg::kExpectedQuote, 46, ParseSeverity::kError, nullptr, "Expected '\"' or \"'\""},
      {ParseMsg::kUnexpectedEof, 51, ParseSeverity::kError, nullptr, "Unexpected EOF"},
      {ParseMsg::kParsing, 53, ParseSeverity::kProgress, "a.dtd", "Parsing 'a.dtd'"},
      {ParseMsg::kLiteralCut, 54, ParseSeverity::kWarning, "4000", "Literal too long: cut to 4000 bytes"},
      {ParseMsg::kNulsDropped, 55, ParseSeverity::kWarning, "2 times, the first at byte 9",
       "Non-SGML character number 0 dropped 2 times, the first at byte 9"},
      {ParseMsg::kDocWebInLoadChain, 56, ParseSeverity::kWarning, "d.sgm",
       "Web 'd.sgm' not opened: it is a document being loaded"},
      {ParseMsg::kSectionOpenAtEnd, 57, ParseSeverity::kWarning, nullptr,
       "Marked section not closed before the end of the document"},
      {ParseMsg::kDocWebChainTooLong, 58, ParseSeverity::kWarning, "d.sgm",
       "Web 'd.sgm' not opened: webs load webs more than 16 deep"},
      {ParseMsg::kDocWebLoadsTooMany, 59, ParseSeverity::kWarning, "d.sgm",
       "Web 'd.sgm' not opened: more than 64 webs loaded for one document"},
  };
  for (const Row& row : rows) {
    const ParseMessageInfo* info = FindParseMessage(row.number);
    // A missing entry must end the test here, because the next lines dereference info.
    ASSERT_NE(info, nullptr) << row.number;
    EXPECT_EQ(info->message, row.message);
    EXPECT_EQ(info->severity, row.severity) << info->name;
    EXPECT_EQ(ParseMessageText(row.number, row.argument), row.text);
  }
  // Valid numbers run from 0 to 59. The checks below take the first number past either end, and an
  // unknown number gives an empty text even with an argument.
  EXPECT_EQ(ParseMessageTable().size(), 60u);
  EXPECT_EQ(FindParseMessage(60), nullptr);
  EXPECT_EQ(FindParseMessage(-1), nullptr);
  EXPECT_EQ(ParseMessageText(60, "x"), "");
}

}  // namespace
}  // namespace vm
