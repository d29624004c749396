// The parse message texts the viewer shows against the engine's own table. The viewer reaches the
// engine through its exports only, so it keeps a copy of the texts; this program links both.
#include <gtest/gtest.h>

#include <set>

#include "ParserMessage.h"
#include "sgml/parser/ParseMessages.h"

namespace {

TEST(ParseMessageTextsTest, TheViewerShowsTheEnginesTexts) {
  // Messages newer than the viewer's table, which it would show without text: none today.
  const std::set<int> unknownToViewer = {};
  for (const vm::ParseMessageInfo& info : vm::ParseMessageTable()) {
    const int number = vm::ParseMsgNumber(info.message);
    const std::string shown = trevik::ParseMessageText(number, "ARG");
    if (unknownToViewer.count(number)) {
      EXPECT_EQ(shown, "") << number;
      continue;
    }
    EXPECT_EQ(shown, vm::ParseMessageText(number, "ARG")) << info.name;
  }
  const int past = static_cast<int>(vm::ParseMessageTable().size());
  EXPECT_EQ(trevik::ParseMessageText(past, "ARG"), "");
}

}  // namespace
