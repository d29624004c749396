// The compiler of the SDATA font map: the compiled layout, font specifications, replacement
// texts, statements and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgml/parser/SdataMapCompiler.h"
#include "sgml/parser/SdataMapFile.h"
#include "sgml/resources/MemInStream.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Compiles SDATA map texts held in memory and checks the bytes, the entries and the messages that
// result. Compile reads a text and returns the built bytes with the recorded messages. Layout
// tests look at raw offsets and golden files, while the other tests mostly fetch single entries
// through EntryOf, which uses the real file reader and so also checks that compiler and reader
// agree. Font specifications and character references are tested on their own as well.
const std::string kFixtures = VM_FIXTURES_DIR "/sgml/sdata/";

struct Compiled {
  std::vector<uint8_t> bytes;
  std::vector<test::RecordedMessage> messages;
};

Compiled Compile(const std::string& text) {
  // Must exist before the compiler runs, since it records the messages. It ends with this
  // function, so they are handed back by value.
  test::TestContext context;
  MemInStream in(text.data(), text.size());
  SdataMapCompiler compiler(in);
  compiler.Read();
  // The braces are evaluated from left to right, so messages raised by Build would be included
  // too.
  return {compiler.Build(), context.Messages()};
}

uint32_t OffsetAt(const std::vector<uint8_t>& bytes, size_t at) {
  // Offsets are stored in three bytes, highest first: 0x00 0x03 0x29 is 3 * 256 + 41 = 809.
  return static_cast<uint32_t>(bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2]);
}

// The entry of the compiled bytes for a name, read back through the file reader.
std::optional<SdataFileEntry> EntryOf(const std::vector<uint8_t>& bytes, const std::string& name) {
  MemInStream whole(bytes.data(), bytes.size());
  SdataMapFile file;
  EXPECT_TRUE(file.Load(whole));
  // A second stream over the same bytes, so the lookup does not depend on where Load stopped
  // reading.
  MemInStream in(bytes.data(), bytes.size());
  SdataFileEntry entry;
  // The name picks the bucket and is compared as given, so callers must pass it as the compiler
  // stored it: upper-cased if it was written as a word.
  if (!SdataMapFile::FindEntry(in, file.Offset(SdataBucket(name)), name, file.Fonts().size(),
                               entry)) {
    return std::nullopt;
  }
  return entry;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SdataMapCompilerTest, EmptyMapLayout) {
  Compiled compiled = Compile("-- nothing --");
  const std::vector<uint8_t>& bytes = compiled.bytes;
  // One byte for the font count, one that ends the font list, 256 offsets of 3 bytes, one zero
  // byte for each empty bucket and one closing byte: 1 + 1 + 768 + 256 + 1 = 1027.
  ASSERT_EQ(bytes.size(), 1027u);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0);
  for (int bucket = 0; bucket < 256; ++bucket) {
    // The buckets begin right after the offset table, at 2 + 768 = 770, and an empty one takes a
    // single byte.
    EXPECT_EQ(OffsetAt(bytes, 2 + 3 * bucket), 770u + bucket);
    EXPECT_EQ(bytes[770 + bucket], 0);
  }
  EXPECT_EQ(bytes[1026], 0);
  EXPECT_EQ(bytes, Bytes(test::ReadWholeFile(kFixtures + "empty/sdata.mpc.golden")));
}

TEST(SdataMapCompilerTest, OneEntryLayout) {
  EXPECT_EQ(HashTextValue("A", 1), 1575u);
  // The hash value 1575 is 6 * 256 + 39, which fits bucket 39.
  EXPECT_EQ(SdataBucket("A"), 39u);
  const std::vector<uint8_t> bytes = Compile("SDATA \"A\" \"x\"").bytes;
  // Five bytes more than the empty map: name, zero, kind, text, zero.
  ASSERT_EQ(bytes.size(), 1032u);
  EXPECT_EQ(OffsetAt(bytes, 2 + 3 * 38), 808u);
  EXPECT_EQ(OffsetAt(bytes, 2 + 3 * 39), 809u);
  // The name A with its end, kind 1, the text x with its end, and the zero that closes the bucket.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 809, bytes.begin() + 815),
            (std::vector<uint8_t>{0x41, 0x00, 0x01, 0x78, 0x00, 0x00}));
  // Buckets after the entry move up by its five bytes: 770 + 40 + 5 = 815.
  EXPECT_EQ(OffsetAt(bytes, 2 + 3 * 40), 815u);
  EXPECT_EQ(OffsetAt(bytes, 2 + 3 * 255), 1030u);
  EXPECT_EQ(bytes, Bytes(test::ReadWholeFile(kFixtures + "one/sdata.mpc.golden")));
}

TEST(SdataMapCompilerTest, FontSpecifications) {
  struct Case {
    const char* spec;
    // Missing when the specification starts with the slashes, but an empty text when the whole
    // specification is empty.
    std::optional<std::string> family;
    char slant;
    // Normal is stored as m and bold as b; a question mark stands for a weight that is absent or
    // not known, such as HEAVY.
    char weight;
    // Only the low byte is kept, so 300 becomes 300 - 256 = 44; 0 means that no size was given.
    int size;
    // Held between 25 and 500, with 100 when nothing is given. A number too long for an integer
    // also ends at 500.
    int scale;
    // The first COLOR stays, a later one is ignored.
    std::optional<std::string> color;
  };
  const Case cases[] = {
      {"Times//SIZE 12//SLANT italic", "Times", 'i', '?', 12, 100, std::nullopt},
      {"//SCALE 700", std::nullopt, '?', '?', 0, 500, std::nullopt},
      {"//SCALE 10", std::nullopt, '?', '?', 0, 25, std::nullopt},
      {"//SCALE 99999999999", std::nullopt, '?', '?', 0, 500, std::nullopt},
      {"//WEIGHT HEAVY", std::nullopt, '?', '?', 0, 100, std::nullopt},
      {"//weight Bold//slant ROMAN", std::nullopt, 'r', 'b', 0, 100, std::nullopt},
      {"//WEIGHT normal//SLANT emphas", std::nullopt, 'e', 'm', 0, 100, std::nullopt},
      {"//SIZE 300", std::nullopt, '?', '?', 44, 100, std::nullopt},
      {"//COLOR red//COLOR blue", std::nullopt, '?', '?', 0, 100, "red"},
      {"Arial//SIZE//SLANT \t\r\n italic", "Arial", 'i', '?', 0, 100, std::nullopt},
      {"Arial//SIZE ", "Arial", '?', '?', 0, 100, std::nullopt},
      {"//FOO 1//SIZE 9", std::nullopt, '?', '?', 9, 100, std::nullopt},
      {"", "", '?', '?', 0, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    FontSpec font(0, "F");
    font.ParseSpec(c.spec);
    EXPECT_EQ(font.Family(), c.family) << c.spec;
    EXPECT_EQ(font.Slant(), c.slant) << c.spec;
    EXPECT_EQ(font.Weight(), c.weight) << c.spec;
    EXPECT_EQ(font.Size(), c.size) << c.spec;
    EXPECT_EQ(font.Scale(), c.scale) << c.spec;
    EXPECT_EQ(font.Color(), c.color) << c.spec;
  }
}

TEST(SdataMapCompilerTest, FontRecordAndFontIndex) {
  const std::vector<uint8_t> bytes =
      Compile(
          "FONTSPEC a 'x' FONTSPEC T \"Times//SIZE 12//SLANT italic//COLOR red//SCALE 300\" "
          "SDATA s 'q' FDATA t")
          .bytes;
  // The leading 2 is the font count. Each record holds the family and its end, slant, weight,
  // size, a two-byte scale and the color with its end. The first font shows the defaults, with
  // scale 0x0064 = 100; the second has size 12 and scale 0x012c = 300. A zero byte closes the
  // list.
  const std::string expected = std::string("\x02x\0??\0\0\x64\0", 9) +
                               std::string("Times\0i?\x0c\x01\x2cred\0", 15) + std::string(1, '\0');
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 25), expected);
  std::optional<SdataFileEntry> entry = EntryOf(bytes, "S");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->kind, 2);
  EXPECT_EQ(entry->text, "q");
  // Fonts are numbered from 0 in order of definition, so T is 1. It is found although the
  // statement writes it in lower case, because words are upper-cased.
  EXPECT_EQ(entry->font, 1);
}

TEST(SdataMapCompilerTest, CharacterReferences) {
  struct Case {
    const char* text;
    const char* decoded;
  };
  // A decimal reference becomes one byte if its value fits and is not 0, with or without the
  // semicolon. Everything else stays as written: 256 and above, numbers that overflow, hexadecimal
  // forms and references without digits. In the last case only the inner reference is replaced,
  // which leaves the outer ampersand and semicolon.
  const Case cases[] = {
      {"&#160;", "\xA0"},        {"&#65", "A"},
      {"a&#66;b&#67c", "aBbCc"}, {"&#8212;", "&#8212;"},
      {"&#256", "&#256"},        {"&#99999999999999999999;x", "&#99999999999999999999;x"},
      {"&#0;", "&#0;"},          {"&#;", "&#;"},
      {"&#x41;", "&#x41;"},      {"&#", "&#"},
      {"& #65;", "& #65;"},      {"&&#65;;", "&A;"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeSdataCharRefs(c.text), c.decoded) << c.text;

  // What follows the text matters: b is followed by NDATA and keeps its reference as written,
  // while a and c are decoded, c even though its font is unknown.
  const std::vector<uint8_t> bytes =
      Compile("SDATA a '&#160;' SDATA b '&#65;' NDATA n SDATA c '&#65' FDATA x").bytes;
  EXPECT_EQ(EntryOf(bytes, "A")->text, "\xA0");
  EXPECT_EQ(EntryOf(bytes, "B")->text, "&#65;");
  EXPECT_EQ(EntryOf(bytes, "C")->text, "A");
}

TEST(SdataMapCompilerTest, BucketEntriesInReverseOrderOfDefinition) {
  // The test rests on these three names sharing a bucket, so that is checked first.
  ASSERT_EQ(SdataBucket("AI"), SdataBucket("A"));
  ASSERT_EQ(SdataBucket("JM"), SdataBucket("A"));
  const std::vector<uint8_t> bytes = Compile("SDATA A 'x' SDATA AI 'y' SDATA JM 'z'").bytes;
  const uint32_t offset = OffsetAt(bytes, 2 + 3 * 39);
  // The newest entry comes first. JM and AI take six bytes each and A takes five, which gives the
  // 17 compared here.
  EXPECT_EQ(std::string(bytes.begin() + offset, bytes.begin() + offset + 17),
            std::string("JM\0\x01z\0AI\0\x01y\0A\0\x01x\0\0", 17));
  for (const char* name : {"A", "AI", "JM"}) EXPECT_TRUE(EntryOf(bytes, name)) << name;
}

TEST(SdataMapCompilerTest, Statements) {
  struct Case {
    const char* what;
    // A std::string and not a plain pointer, because one case has a zero byte in the middle.
    std::string text;
    const char* name;
    std::optional<int> kind;  // none: no entry
    const char* replacement;
  };
  // Kind 0 is a name that is defined but has no replacement text, as with external entities or a
  // missing value; kind 1 has a text without a font. The case with f shows that the bracketed
  // attributes of an external entity are passed over and the next statement is still read.
  const Case cases[] = {
      {"keywords are case-blind, names are upper-cased words", "sdata aacute 'x'", "AACUTE", 1,
       "x"},
      {"a literal name keeps its case", "SDATA 'aacute' \"x\"", "aacute", 1, "x"},
      {"a word serves as text", "SDATA n abc", "N", 1, "ABC"},
      {"external entity", "SDATA e PUBLIC 'p' 's' NDATA gif [ a = 'v' b ] SDATA f 'y'", "E", 0, ""},
      {"after an external entity", "SDATA e SYSTEM 's' NDATA gif [ a = 'v' b ] SDATA f 'y'", "F", 1,
       "y"},
      {"no value", "SDATA e FONTSPEC f 'Times'", "E", 0, ""},
      {"no value at the end", "SDATA e", "E", 0, ""},
      {"tokens outside statements are skipped", "] = x 'lit' NOTATION gif SDATA n 'y'", "N", 1,
       "y"},
      {"comments between tokens", "SDATA -- c -- n -- c -- 'y'", "N", 1, "y"},
      {"byte 0 ends the input", std::string("SDATA n 'y' ") + '\0' + "SDATA m 'z'", "M",
       std::nullopt, ""},
      {"an unclosed literal runs to the end", "SDATA n 'y", "N", 1, "y"},
      {"an empty name is dropped", "SDATA '' 'y'", "", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Compiled compiled = Compile(c.text);
    EXPECT_TRUE(compiled.messages.empty());
    std::optional<SdataFileEntry> entry = EntryOf(compiled.bytes, c.name);
    // Stops the test on a mismatch, since the lines below read through both optionals.
    ASSERT_EQ(entry.has_value(), c.kind.has_value());
    if (!entry) continue;
    EXPECT_EQ(entry->kind, *c.kind);
    EXPECT_EQ(entry->text, c.replacement);
  }
}

TEST(SdataMapCompilerTest, MessagesAndWhatIsKept) {
  struct Case {
    std::string text;
    std::vector<int> numbers;
    std::vector<std::string> texts;
    std::vector<std::string> kept;
    std::vector<std::string> dropped;
  };
  const std::string longWord(2000, 'W');
  // Message 20 reports an unknown font, 21 a name defined twice and 22 a point where reading
  // stops. Entries completed before that point are kept and later ones are lost. The font of a
  // repeated definition is not looked up, so the third case has no message 20. A word of 2000
  // characters stops the reading, while one of 1999 still makes an entry.
  const Case cases[] = {
      {"SDATA a 'x' FDATA f", {20}, {"F"}, {"A"}, {}},
      {"SDATA a 'x' FDATA 'times'", {20}, {"TIMES"}, {"A"}, {}},
      {"SDATA a 'x' SDATA a 'y' FDATA g", {21}, {"A"}, {"A"}, {}},
      {"SDATA a 'x' SDATA b 'y' ! SDATA c 'z'", {22}, {}, {"A", "B"}, {"C"}},
      {"SDATA a 'x' - SDATA c 'z'", {22}, {}, {"A"}, {"C"}},
      {"SDATA a 'x' -- open", {22}, {}, {"A"}, {}},
      {"SDATA a 'x' SDATA " + longWord + " 'z'", {22}, {}, {"A"}, {}},
      {"SDATA a 'x' SDATA " + longWord.substr(1) + " 'z'", {}, {}, {"A", longWord.substr(1)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    Compiled compiled = Compile(c.text);
    std::vector<int> numbers;
    std::vector<std::string> texts;
    for (const test::RecordedMessage& message : compiled.messages) {
      numbers.push_back(message.number);
      // Only the first text of a message is compared; message 22 carries none and adds nothing.
      if (!message.texts.empty()) texts.push_back(message.texts[0]);
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(texts, c.texts);
    for (const std::string& name : c.kept) EXPECT_TRUE(EntryOf(compiled.bytes, name)) << name;
    for (const std::string& name : c.dropped) EXPECT_FALSE(EntryOf(compiled.bytes, name)) << name;
  }
  // The first definition stays; an unknown font leaves a text without font.
  Compiled duplicate = Compile("SDATA a 'x' SDATA a 'y' SDATA b 'z' FDATA nofont");
  EXPECT_EQ(EntryOf(duplicate.bytes, "A")->text, "x");
  EXPECT_EQ(EntryOf(duplicate.bytes, "B")->kind, 1);
}

// The duplicate check asks a set that grows with the map, not the file's 256 buckets: a large
// map makes a handful of name comparisons, not thousands per statement.
TEST(SdataMapCompilerTest, DuplicateCheckDoesNotWalkTheBuckets) {
  test::TestContext context;
  // Spread evenly, 20000 names put about 78 into each of the 256 buckets. Comparing each name with
  // the earlier ones in its bucket would take about 20000 * 78 / 2 = 780,000 steps.
  constexpr int kEntries = 20000;
  std::string text;
  for (int i = 0; i < kEntries; ++i) text += "SDATA \"[e" + std::to_string(i) + "]\" 'x' ";
  // One true duplicate at the very end shows that the cheap check still finds repeats.
  text += "SDATA \"[e7]\" 'again'";
  MemInStream in(text.data(), text.size());
  SdataMapCompiler compiler(in);
  compiler.Read();
  // A walk of the fixed buckets compares each name with every earlier one in its bucket:
  // some 780,000 comparisons here.
  EXPECT_LT(compiler.NameComparisons(), static_cast<size_t>(kEntries));
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].number, 21);
  std::vector<uint8_t> bytes = compiler.Build();
  EXPECT_EQ(EntryOf(bytes, "[e7]")->text, "x");
  EXPECT_EQ(EntryOf(bytes, "[e19999]")->text, "x");
}

TEST(SdataMapCompilerTest, LongLiteralsAreCut) {
  const std::string text(2000, 't');
  Compiled exact = Compile("SDATA a '" + text + "' SDATA b 'y'");
  EXPECT_EQ(EntryOf(exact.bytes, "A")->text, text);
  // A text of exactly 2000 characters still has its closing quote read as such, so the next
  // statement is intact.
  EXPECT_TRUE(EntryOf(exact.bytes, "B"));
  // The 2001st character goes on as the next token: here a word that begins no statement.
  Compiled cut = Compile("SDATA a '" + text + "zz' SDATA b 'y'");
  EXPECT_EQ(EntryOf(cut.bytes, "A")->text, text);
  // A literal that is cut brings no message, unlike an overlong word, which ends the reading with
  // message 22.
  EXPECT_TRUE(cut.messages.empty());
}

TEST(SdataMapCompilerTest, FontsPastTheIndexRangeAreIgnored) {
  std::string text;
  // One font more than can be kept: the count is a single byte and stops at 255, so f0 to f254 get
  // the indexes 0 to 254 and f255 is left out.
  for (int i = 0; i < 256; ++i) text += "FONTSPEC f" + std::to_string(i) + " 'x' ";
  text += "FONTSPEC f0 'again' SDATA a 'x' FDATA f254 SDATA b 'y' FDATA f255";
  Compiled compiled = Compile(text);
  EXPECT_EQ(compiled.bytes[0], 255);
  EXPECT_EQ(EntryOf(compiled.bytes, "A")->font, 254);
  // The text of b is kept without a font, because f255 was never stored.
  EXPECT_EQ(EntryOf(compiled.bytes, "B")->kind, 1);
  // Neither the font left out nor the second f0 is reported where it is defined; the one message
  // comes from the use of F255.
  ASSERT_EQ(compiled.messages.size(), 1u);
  EXPECT_EQ(compiled.messages[0].number, 20);
  EXPECT_EQ(compiled.messages[0].texts, std::vector<std::string>{"F255"});
}

}  // namespace
}  // namespace vm
