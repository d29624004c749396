// SETUP files: launch commands by entity name and public identifier, errors, and the font map.
#include "sgml/resources/SetupFile.h"

#include <gtest/gtest.h>

#include <string>

#include "sgml/resources/MemInStream.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Reads SETUP text, from a file or from memory, and checks the tables built from it: launch
// commands found by entity name or public identifier, and font names mapped to others. Parsing
// fills a SetupFile entry by entry, so an error ends the reading but leaves the earlier entries
// usable. Messages go to the current test context, which therefore has to exist before anything is
// parsed.
const std::string kFixture = VM_FIXTURES_DIR "/sgml/setup/setup";

TEST(SetupFileTest, FixtureTable) {
  test::TestContext context;
  SetupFile setup(kFixture.c_str());
  EXPECT_TRUE(context.Messages().empty());
  EXPECT_STREQ(setup.GetPath(), kFixture.c_str());
  struct Case {
    bool byPublicId;
    const char* key;
    const char* command;  // none: no entry, or an entry without a command
  };
  // Names match by exact case. Public identifiers ignore case, spaces at the ends and repeated
  // spaces inside.
  const Case cases[] = {
      {false, "VIDEO", "Play.exe %s"},
      {false, "video", nullptr},
      {false, "Quoted", "quoted.exe"},
      {false, "QUOTED", nullptr},
      {false, "AUDIO", "AFTER.EXE"},
      {true, "-//X//NOTATION Y//EN", "v"},
      {true, " -//x//notation  Y//en", "v"},
      {true, "-//X//NOTATION  Y//EN ", "v"},
      {false, "LAUNCH", nullptr},
  };
  for (const Case& c : cases) {
    SetupEntry* entry = c.byPublicId ? setup.FindByPublicId(c.key) : setup.FindByName(c.key);
    // A missing entry and an entry without a command both give null here.
    const char* command = entry ? entry->LaunchCommand() : nullptr;
    if (c.command) {
      EXPECT_STREQ(command, c.command) << c.key;
    } else {
      EXPECT_EQ(command, nullptr) << c.key;
    }
  }
  EXPECT_STREQ(setup.FindFontMap("HELV"), "Arial");
  EXPECT_STREQ(setup.FindFontMap("helv"), "Arial");
  EXPECT_STREQ(setup.FindFontMap("tms rmn"), "TIMES");
  // The mapping runs one way: Arial is a target, not a key.
  EXPECT_EQ(setup.FindFontMap("Arial"), nullptr);
}

// Reads text as a SETUP file; answers the messages shown.
std::vector<int> ParseText(SetupFile& setup, const std::string& text) {
  // Lives for this call only, so the numbers returned belong to this text alone.
  test::TestContext context;
  MemInStream in(text.data(), text.size());
  setup.Parse(in);
  return context.MessageNumbers();
}

TEST(SetupFileTest, ErrorsStopReadingAndKeepWhatCameBefore) {
  struct Case {
    const char* text;
    std::vector<int> messages;
  };
  // Each text opens with one complete entry, followed by the faulty part. The stray hyphen stops
  // the reading before b, so its command is never stored.
  const Case cases[] = {
      {"ENTITY a LAUNCH \"a.exe\" PUBLIC", {16}},
      {"ENTITY a LAUNCH \"a.exe\" ENTITY", {16}},
      {"ENTITY a LAUNCH \"a.exe\" ENTITY b LAUNCH", {16}},
      {"ENTITY a LAUNCH \"a.exe\" - ENTITY b LAUNCH b", {16}},
      {"ENTITY a LAUNCH \"a.exe\" -- open comment", {16}},
      // A FONTMAP cut off by the end is dropped without the error.
      {"ENTITY a LAUNCH \"a.exe\" FONTMAP \"Helv\"", {}},
      {"ENTITY a LAUNCH \"a.exe\" FONTMAP", {}},
  };
  for (const Case& c : cases) {
    SetupFile setup(nullptr);
    EXPECT_EQ(ParseText(setup, c.text), c.messages) << c.text;
    ASSERT_NE(setup.FindByName("A"), nullptr) << c.text;
    EXPECT_STREQ(setup.FindByName("A")->LaunchCommand(), "a.exe");
    SetupEntry* b = setup.FindByName("B");
    // Entry b may be absent or present without a command; either is accepted.
    EXPECT_EQ(b ? b->LaunchCommand() : nullptr, nullptr) << c.text;
    EXPECT_EQ(setup.FindFontMap("Helv"), nullptr);
  }
}

TEST(SetupFileTest, MissingFileGivesEmptyTablesSilently) {
  test::TestContext context;
  SetupFile setup(VM_FIXTURES_DIR "/sgml/setup/no-such-setup");
  EXPECT_TRUE(context.Messages().empty());
  EXPECT_EQ(setup.FindByName("VIDEO"), nullptr);
  // The path is kept even though no file was found there.
  EXPECT_STREQ(setup.GetPath(), VM_FIXTURES_DIR "/sgml/setup/no-such-setup");
  SetupFile none(nullptr);
  EXPECT_EQ(none.GetPath(), nullptr);
}

TEST(SetupFileTest, LongPublicIdentifiersAreKeptWhole) {
  // 3 + 400 + 4 = 407 characters, to show that no fixed limit cuts the key.
  std::string id = "-//" + std::string(400, 'L') + "//EN";
  SetupFile setup(nullptr);
  EXPECT_TRUE(ParseText(setup, "PUBLIC \"" + id + "\" LAUNCH long").empty());
  ASSERT_NE(setup.FindByPublicId(id.c_str()), nullptr);
  // The unquoted command word is stored in capitals.
  EXPECT_STREQ(setup.FindByPublicId(id.c_str())->LaunchCommand(), "LONG");
}

}  // namespace
}  // namespace vm
