// Engine messages: formatting, VM_EV_MESSAGE before the box, the box's caption and owner, and the
// interface texts a host may replace.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/EngineMessageTexts.h"
#include "support/TestEngine.h"
#include "sys/MessageBox.h"

namespace vm {
namespace {

// Message arguments travel as plain integer words, so a text argument is passed as its address,
// and the text must stay alive until the message is formatted. Each test starts its own engine,
// raises messages through the context, and reads back the recorded events and boxes. A listener's
// nonzero answer keeps the box from showing. Host strings have to be set before Start, which is
// the order the tests keep.
intptr_t Word(const char* text) { return reinterpret_cast<intptr_t>(text); }

TEST(Messages, FormatIntoTheBoxText) {
  test::TestEngine engine;
  engine.Start();
  // The opening words and quote take 19 bytes, so 236 of the 300 x's fit before the limit of 255
  // and the closing quote is lost.
  const std::string longText(300, 'x');
  struct Case {
    int number;
    intptr_t args[4];
    std::string text;
  } cases[] = {
      {64, {7}, "WinExec Error: 7"},
      {32, {Word("")}, "Can't create file ''"},
      {32, {0}, "Can't create file ''"},  // a null "%s" prints nothing
      {33, {Word("a"), Word("b")}, "Bad link: 'a' to 'b'"},
      {0, {16}, "Internal Error 16"},
      {44, {-3, 4}, "GDIB fail w=-3 h=4"},
      // Overlong outside text stops at 255 bytes.
      {32, {Word(longText.c_str())}, ("Can't create file '" + longText).substr(0, 255)},
  };
  for (const Case& c : cases) {
    // Emptying the records for each row makes a count of one mean that this row showed exactly one
    // box.
    sys::HeadlessBoxes().Clear();
    engine.Context()->ShowMessage(c.number, c.args[0], c.args[1], c.args[2], c.args[3]);
    ASSERT_EQ(sys::HeadlessBoxes().Boxes().size(), 1u) << c.number;
    EXPECT_EQ(sys::HeadlessBoxes().Boxes()[0].text, c.text) << c.number;
  }
}

TEST(Messages, HostSeesEventSixteenFirst) {
  test::TestEngine engine;
  engine.Start();
  // The listener captures this by reference, so changing it later changes what the host answers
  // without listening again.
  VmWord answer = 1;
  engine.Listen(VM_EV_MESSAGE, [&](const test::RecordedEvent&) { return answer; });

  // With the answer 1 the host has dealt with the message: the event arrives with the number and
  // the first three arguments, and no box shows.
  engine.Context()->ShowMessage(kMsgDocumentErrors, 11, 22, 33, 44);
  EXPECT_TRUE(sys::HeadlessBoxes().Boxes().empty());
  ASSERT_EQ(engine.Events().size(), 1u);
  EXPECT_EQ(engine.Events()[0].object, 0);
  EXPECT_EQ(engine.Events()[0].a, kMsgDocumentErrors);
  EXPECT_EQ(engine.Events()[0].words, (std::vector<VmWord>{11, 22, 33})) << "never argument 4";

  // With the answer 0 the box does show, with the default caption and no owner, since Start got no
  // title and no owner window was set.
  answer = 0;
  engine.Context()->ShowMessage(kMsgDocumentErrors, 0, 0, 0, 0);
  ASSERT_EQ(sys::HeadlessBoxes().Boxes().size(), 1u);
  const sys::MessageBoxRecord& box = sys::HeadlessBoxes().Boxes()[0];
  EXPECT_EQ(box.text, "The document contained errors");
  EXPECT_EQ(box.caption, "Vellumat Application");
  EXPECT_EQ(box.owner, 0);
  EXPECT_EQ(box.style, sys::kMbOk | sys::kMbIconInformation);

  // Past the table: offered to the host, otherwise nothing shows.
  engine.ClearRecords();
  // The host still answers 0 here, so it is the number, one past the last valid index, that keeps
  // the box away.
  engine.Context()->ShowMessage(kMessageCount, 0, 0, 0, 0);
  ASSERT_EQ(engine.Events().size(), 1u);
  EXPECT_EQ(engine.Events()[0].a, kMessageCount);
  EXPECT_TRUE(sys::HeadlessBoxes().Boxes().empty());
}

TEST(Messages, BoxTakesTheStartTitleAndTheOwnerWindow) {
  test::TestEngine engine;
  engine.Start({.title = "Workshop"});
  EXPECT_EQ(VmSetOwnerWindow(0x5150), 0x5150);
  engine.Context()->ShowMessage(kMsgDocumentErrors, 0, 0, 0, 0);
  ASSERT_EQ(sys::HeadlessBoxes().Boxes().size(), 1u);
  EXPECT_EQ(sys::HeadlessBoxes().Boxes()[0].caption, "Workshop");
  EXPECT_EQ(sys::HeadlessBoxes().Boxes()[0].owner, 0x5150);
}

// Text n is taken from host string 7000 + n, so index 5 reads 7005. String 6999 is the mark that
// must match exactly before the others are used.
TEST(Messages, InterfaceTextsFromHostStrings) {
  const std::string long7001(200, 'L');
  struct Case {
    const char* what;
    std::map<unsigned, std::string> strings;
    int index;
    std::string text;
  } cases[] = {
      {"a host string replaces the text",
       {{6999, "Vellumat Strings"}, {7005, "Aucun"}},
       5,
       "Aucun"},
      {"a missing host string leaves the text", {{6999, "Vellumat Strings"}}, 12, "Web [Open]:"},
      {"127 bytes with the NUL",
       {{6999, "Vellumat Strings"}, {7001, long7001}},
       1,
       long7001.substr(0, 126)},
      {"the mark is case-sensitive", {{6999, "vellumat strings"}, {7005, "Aucun"}}, 5, "None"},
      {"no mark, no host strings", {{7005, "Aucun"}}, 5, "None"},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh engine because its strings are given before Start.
    test::TestEngine engine;
    engine.SetHostStrings(c.strings);
    engine.Start();
    char buffer[128] = {};
    EXPECT_EQ(std::string(engine.Context()->GetItemText(c.index, buffer)), c.text) << c.what;
  }
}

// Texts 0 to 3 correspond to host strings 7016 to 7019. Numbers 7017 and 7018 are not supplied, so
// texts 1 and 2 keep their built-in wording. The "%s" comes back unformatted.
TEST(Messages, DefaultTextsFromHostStrings) {
  test::TestEngine engine;
  engine.SetHostStrings({{6999, "Vellumat Strings"}, {7016, "Spot"}, {7019, "Attribute von <%s>"}});
  engine.Start();
  EXPECT_EQ(engine.Context()->DefaultText(0), "Spot");
  EXPECT_EQ(engine.Context()->DefaultText(1), "<untitled>");
  EXPECT_EQ(engine.Context()->DefaultText(2), "Select Target");
  EXPECT_EQ(engine.Context()->DefaultText(3), "Attribute von <%s>");
}

}  // namespace
}  // namespace vm
