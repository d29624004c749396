// The SDATA font map: compiling at open, reading the compiled file, damaged files, lookups with
// their fonts, the host's answers and the character maps of document types.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ParseRecorder.h"
#include "core/Atom.h"
#include "sgml/model/Entity.h"
#include "sgml/model/EntityTable.h"
#include "sgml/model/FontDesc.h"
#include "sgml/parser/SdataCharMap.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/ExtId.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Runs the SDATA font map against real files in a scratch folder. A map source is written with a
// chosen modification time, SdataMap is opened on the source and the compiled path, and the tests
// then check the compiled bytes, the looked-up replacements and the fonts those point to. The file
// dates decide whether a source is compiled again, so they are set by hand and not left to the
// clock. The later tests start a whole engine instead, where a scripted host answers the texts the
// map cannot.
const std::string kFixtures = VM_FIXTURES_DIR "/sgml/sdata/";

// Sets access and modification time alike, in whole seconds. A failed ASSERT leaves only this
// helper, and the calling test runs on.
void SetModTime(const std::string& path, time_t seconds) {
  utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

std::string Text(const SdataReplacement& replacement) {
  return replacement.text.value_or("<none>");
}

// Accepts null, because a font may have no family or colour.
std::string Name(const Atom* atom) { return atom ? atom->Text() : "<none>"; }

class SdataMapTest : public ::testing::Test {
 protected:
  // Must stay the first member: the context and both paths below are built from it, and members
  // are initialised in order of declaration.
  test::ScratchDir scratch_;
  test::TestContext context_{scratch_.Path()};
  std::string map_ = scratch_ / "sdata.map";
  std::string compiled_ = scratch_ / "sdata.mpc";

  // The date is set after the writing, since writing the file would reset it. The default,
  // 2000000000, is a fixed time that tests can place other files before or after.
  void WriteMap(const std::string& text, time_t time = 2000000000) {
    scratch_.WriteFile("sdata.map", text);
    SetModTime(map_, time);
  }
  void CopyFixture(const std::string& name) {
    WriteMap(test::ReadWholeFile(kFixtures + name + "/sdata.map"));
  }
};

TEST_F(SdataMapTest, CompilesTheGoldens) {
  for (const char* name : {"empty", "one", "fonts"}) {
    CopyFixture(name);
    // Without a compiled file the map has to be compiled, so the golden is compared with the
    // output of this very fixture and not with that of the one before.
    std::filesystem::remove(compiled_);
    SdataMap map(map_, compiled_);
    EXPECT_TRUE(map.IsLoaded());
    EXPECT_EQ(map.FilePath(), compiled_);
    EXPECT_EQ(test::ReadWholeFile(compiled_),
              test::ReadWholeFile(kFixtures + name + "/sdata.mpc.golden"))
        << name;
  }
  // An exact listing: three compiles leave only the source and the compiled file, and no temporary
  // file.
  EXPECT_EQ(scratch_.List(), (std::vector<std::string>{"sdata.map", "sdata.mpc"}));
}

TEST_F(SdataMapTest, LookupsAndFonts) {
  CopyFixture("fonts");
  SdataMap map(map_, compiled_);
  ASSERT_TRUE(map.IsLoaded());
  EXPECT_TRUE(context_.Messages().empty());
  ASSERT_EQ(map.Fonts().size(), 3u);
  // The fonts are referenced, not copied, because the cases below compare addresses: a replacement
  // must point at the very object the map holds.
  const FontDesc& symbol = *map.Fonts()[0];
  EXPECT_EQ(Name(symbol.FontFamily()), "Symbol");
  EXPECT_EQ(symbol.FontBits(), FontDesc::kDefaultFontBits);
  EXPECT_EQ(symbol.FontSize(), 0);
  EXPECT_EQ(symbol.FontScale(), 100);
  EXPECT_EQ(symbol.FontColor(), nullptr);
  const FontDesc& times = *map.Fonts()[1];
  EXPECT_EQ(Name(times.FontFamily()), "Times");
  EXPECT_EQ(times.FontSlant(), FontDesc::kSlantItalic);
  EXPECT_EQ(times.FontWeight(), 0);
  EXPECT_EQ(times.FontSize(), 12);
  EXPECT_EQ(Name(times.FontColor()), "navy");
  const FontDesc& big = *map.Fonts()[2];
  // A font may lack a family and still carry a weight and a scale.
  EXPECT_EQ(big.FontFamily(), nullptr);
  EXPECT_EQ(big.FontWeight(), FontDesc::kWeightBold);
  EXPECT_EQ(big.FontScale(), 500);

  struct Case {
    const char* text;
    const char* replacement;
    const FontDesc* font;
  };
  // Names match by exact case, so [AACUTE] misses where [aacute] is found. A character reference
  // such as &#150; comes back as written, not resolved to a byte. A null font means that the text
  // has no font of its own.
  const Case cases[] = {
      {"[aacute]", "\xE1", nullptr},   {"[alpha]", "a", &symbol},
      {"[tilde]", "~", &times},        {"[big]", "B", &big},
      {"[ndash]", "&#150;", nullptr},  {"[mdash]", "--", nullptr},
      {"[two]", "\xE9\xE9", nullptr},  {"[logo]", "<none>", nullptr},
      {"[AACUTE]", "<none>", nullptr}, {"[unknown]", "<none>", nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<SdataReplacement> found = map.Lookup(c.text);
    // Lookup gives a result object even for an unknown name; only its text is absent. Other tests
    // rely on this when they dereference the result directly.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, c.text);
    EXPECT_EQ(Text(*found), c.replacement) << c.text;
    EXPECT_EQ(found->font, c.font) << c.text;
  }
}

TEST_F(SdataMapTest, RecompilesOnlyANewerMap) {
  // The unquoted name a is stored as A, and lookups heed case, so the tests ask for A.
  WriteMap("SDATA a 'old'", 1500000000);
  { SdataMap map(map_, compiled_); }
  // The compile dated its output by the clock. A fixed 1600000000 lets the next two sources fall
  // on either side of it: 1550000000 is too old to be read, 1650000000 is compiled.
  SetModTime(compiled_, 1600000000);
  // Older than the compiled file: not read.
  WriteMap("SDATA a 'new'", 1550000000);
  {
    SdataMap map(map_, compiled_);
    EXPECT_EQ(Text(*map.Lookup("A")), "old");
  }
  WriteMap("SDATA a 'new'", 1650000000);
  {
    SdataMap map(map_, compiled_);
    EXPECT_EQ(Text(*map.Lookup("A")), "new");
  }
  // Without the map, the compiled file serves unchanged.
  const std::string before = test::ReadWholeFile(compiled_);
  // With the source gone, only the compiled file can supply the text; the byte comparison at the
  // end shows that opening did not rewrite it.
  std::filesystem::remove(map_);
  {
    SdataMap map(map_, compiled_);
    EXPECT_EQ(Text(*map.Lookup("A")), "new");
  }
  EXPECT_EQ(test::ReadWholeFile(compiled_), before);
}

// Modification times compare to the nanosecond: a map edited within the second of the last
// compile is compiled again, and so is one whose time equals the compiled file's.
TEST_F(SdataMapTest, EditWithinTheSameSecondIsCompiled) {
  // utime sets whole seconds only, so this helper uses utimensat. The first element is the access
  // time, the second the modification time.
  auto setTime = [](const std::string& path, time_t seconds, long nanoseconds) {
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  };
  struct TimeCase {
    const char* what;
    long mapNanos;
    long compiledNanos;
    const char* expected;
  };
  // All times fall in second 1700000000. A map at .7 against a compiled file at .2 is compiled, a
  // tie at .5 is compiled too, and a map at .2 against .7 keeps the old text. The file system must
  // store fractions of a second: with whole seconds the last case would become a tie.
  const TimeCase cases[] = {
      {"map newer within the second", 700000000, 200000000, "new"},
      {"equal times", 500000000, 500000000, "new"},
      {"compiled newer within the second", 200000000, 700000000, "old"},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a compile of the old text, so the new text can come only from a second
    // compile.
    WriteMap("SDATA a 'old'");
    std::filesystem::remove(compiled_);
    { SdataMap map(map_, compiled_); }
    WriteMap("SDATA a 'new'");
    // Both dates are set after the last write and before the map is opened, since either write
    // would replace them.
    setTime(map_, 1700000000, c.mapNanos);
    setTime(compiled_, 1700000000, c.compiledNanos);
    SdataMap map(map_, compiled_);
    EXPECT_EQ(Text(*map.Lookup("A")), c.expected);
  }
}

TEST_F(SdataMapTest, NoFilesMeanAnEmptyMap) {
  SdataMap map(map_, compiled_);
  EXPECT_FALSE(map.IsLoaded());
  EXPECT_EQ(Text(*map.Lookup("A")), "<none>");
  // Opening a map without a source must not leave an empty compiled file behind.
  EXPECT_TRUE(scratch_.List().empty());
}

TEST_F(SdataMapTest, UnwritableFolderCompilesIntoAPrivateFile) {
  CopyFixture("one");
  // A folder in the place of the compiled file: it cannot be written beside the map.
  std::filesystem::create_directory(compiled_);
  std::filesystem::create_directory(scratch_ / "tmp");
  // The private file is created under this folder, so it has to be set before the map is opened.
  context_.SetTempHome(scratch_ / "tmp");
  // Declared outside the block so that the path is still known after the map is destroyed.
  std::string privateFile;
  {
    SdataMap map(map_, compiled_);
    privateFile = map.FilePath();
    // rfind from position 0 can match only at the start, which makes this a prefix test. The slash
    // at the end of the prefix demands a file inside the folder, not just a name that begins with
    // tmp.
    EXPECT_EQ(privateFile.rfind(scratch_ / "tmp/", 0), 0u) << privateFile;
    EXPECT_EQ(test::ReadWholeFile(privateFile),
              test::ReadWholeFile(kFixtures + "one/sdata.mpc.golden"));
    // Octal 0600: the owner may read and write, nobody else may do either.
    EXPECT_EQ(test::FileMode(privateFile), 0600);
    EXPECT_EQ(Text(*map.Lookup("A")), "x");
  }
  EXPECT_FALSE(test::PathExists(privateFile)) << "the private file goes with the map";
}

// Damaged compiled files, made from the golden of `SDATA "A" "x"` and of a map with one font.
TEST_F(SdataMapTest, DamagedCompiledFiles) {
  const std::string one = test::ReadWholeFile(kFixtures + "one/sdata.mpc.golden");
  // The fonts map: FONTSPEC f 'x' SDATA "A" "x" FDATA f, shifted by the font record of 8 bytes.
  WriteMap("FONTSPEC f 'x' SDATA \"A\" \"x\" FDATA f");
  { SdataMap map(map_, compiled_); }
  const std::string withFont = test::ReadWholeFile(compiled_);
  // The patches below use fixed positions, so a change of layout should stop the test here and not
  // turn them into other kinds of damage.
  ASSERT_EQ(withFont.size(), 1041u);
  // Overwrites bytes in place on a copy; the length stays the same, so everything behind the patch
  // keeps its position. Patches that contain NUL bytes need a string with an explicit length, as a
  // plain literal would end at the first one.
  auto patched = [](std::string bytes, size_t at, std::string with) {
    return bytes.replace(at, with.size(), with);
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The offset table starts at byte 2 with three bytes per slot, high byte first. Slot 40 is
  // therefore at 2 + 3 * 40 = 122, and the bytes 00 03 2e written there mean 814, a position
  // inside the file but not the start of a list. The font index case finds its entry by content,
  // and + 4 is the last of the five bytes searched for.
  const Case cases[] = {
      {"empty", ""},
      {"cut in the table", one.substr(0, 100)},
      {"cut in the lists", one.substr(0, 812)},
      {"cut before the final 0", one.substr(0, 1031)},
      {"bytes after the end", one + "x"},
      {"an offset past the end", patched(one, 2 + 3 * 39, "\xff\xff\xff")},
      {"an offset off its list", patched(one, 2 + 3 * 40, std::string("\0\x03\x2e", 3))},
      {"an offset of 0", patched(one, 2, std::string("\0\0\0", 3))},
      {"an unknown kind", patched(one, 811, "\x03")},
      {"a list without its end", patched(one, 814, "y").substr(0, 815)},
      {"a font count past the records", patched(withFont, 0, "\x05")},
      {"a font index beyond the count",
       patched(withFont, withFont.find(std::string("A\0\x02x\0", 5)) + 4, "\x01")},
      {"an unknown slant letter", patched(withFont, 3, "z")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_.WriteFile("sdata.mpc", c.bytes);
    // Later than the 2000000000 that WriteMap gives the source. The dates alone would keep this
    // file, so the recompile further down is owed to the damage.
    SetModTime(compiled_, 2100000000);
    {
      // Without the map the file counts as missing.
      std::filesystem::remove(map_);
      SdataMap map(map_, compiled_);
      EXPECT_FALSE(map.IsLoaded());
      EXPECT_EQ(Text(*map.Lookup("A")), "<none>");
      // Nothing read before the damage was noticed may remain, fonts included.
      EXPECT_TRUE(map.Fonts().empty());
    }
    // With the map it is compiled again.
    WriteMap("SDATA \"A\" \"x\"");
    SdataMap map(map_, compiled_);
    EXPECT_TRUE(map.IsLoaded());
    EXPECT_EQ(Text(*map.Lookup("A")), "x");
    // The damaged file itself is overwritten, byte for byte with what an undamaged compile gives.
    EXPECT_EQ(test::ReadWholeFile(compiled_), one);
  }
}

// An entity set of SDATA entities (and one of another type), in table order.
struct EntitySet {
  EntityTable table;
  // The first entity carries a text the map knows but is not of the SDATA type, so it must never
  // fill a byte. With the default argument it is the only one, which gives a set without SDATA
  // entities.
  explicit EntitySet(const std::vector<std::pair<const char*, const char*>>& sdata = {}) {
    table.Add(new InternalEntity("text", 0, "[aacute]"));
    for (const auto& [name, text] : sdata) table.Add(new InternalEntity(name, kSdataType, text));
  }
  static constexpr int kSdataType = 30;
};

TEST_F(SdataMapTest, CharacterMaps) {
  CopyFixture("fonts");
  SdataMap map(map_, compiled_);
  CountedRef<ExtId> docType = ExtId::Make(nullptr, nullptr, "book", nullptr, "-//X//DTD Book//EN");
  CountedRef<ExtId> otherType = ExtId::Make(nullptr, nullptr, "memo", nullptr, "-//X//DTD M//EN");

  EntitySet none;
  // No SDATA entity means no character map. This null answer is not remembered: the same document
  // type gets a real map below.
  EXPECT_EQ(map.GetCharMap(docType.Get(), none.table), nullptr);

  EntitySet set({{"aacute", "[aacute]"},
                 {"aacute2", "[aacute]"},
                 {"alpha", "[alpha]"},
                 {"two", "[two]"},
                 {"ndash", "[ndash]"},
                 {"eacute", "[eacute]"}});
  // The first entity of the set's order wins the byte.
  std::string first;
  // Two names stand for byte 0xE1. The test asks the table for its own order and does not assume
  // the order of insertion.
  for (Entity* entity : set.table.Entities()) {
    std::string name = entity->GetName();
    if (first.empty() && name.starts_with("aacute")) first = name;
  }
  CountedRef<SdataCharMap> chars = map.GetCharMap(docType.Get(), set.table);
  ASSERT_NE(chars, nullptr);
  // The caller holds the only reference; the cache does not count as a user.
  EXPECT_EQ(chars->UseCount(), 1u);
  EXPECT_EQ(Name(chars->NameFor(0xE1)), first);
  EXPECT_EQ(Name(chars->NameFor(0xE9)), "eacute");
  int filled = 0;
  for (int byte = 0x80; byte <= 0xFF; ++byte) filled += chars->NameFor(byte) != nullptr;
  EXPECT_EQ(filled, 2) << "a font's text, two bytes and an NDATA text fill nothing";

  // An equal identifier finds the cached map; another type gets its own.
  CountedRef<ExtId> sameType = ExtId::Make(nullptr, nullptr, "x", nullptr, "-//x//dtd book//en");
  // The identifiers are equal although their case and the name argument differ. The empty set
  // would give null by itself, as seen above, so a result here can come only from the cache.
  CountedRef<SdataCharMap> same = map.GetCharMap(sameType.Get(), none.table);
  EXPECT_EQ(same, chars);
  EXPECT_EQ(chars->UseCount(), 2u);
  CountedRef<SdataCharMap> other = map.GetCharMap(otherType.Get(), set.table);
  EXPECT_NE(other, chars);
  // same and chars refer to one map, so both must be reset before it is released.
  same.Reset();
  chars.Reset();
  other.Reset();
  // The released map left the cache: a new one is made.
  CountedRef<SdataCharMap> again = map.GetCharMap(docType.Get(), set.table);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->UseCount(), 1u);
}

TEST_F(SdataMapTest, CharacterMapsOutliveTheMap) {
  CopyFixture("fonts");
  CountedRef<ExtId> docType = ExtId::Make(nullptr, nullptr, "book", nullptr, "-//X//DTD Book//EN");
  EntitySet set({{"eacute", "[eacute]"}, {"alpha", "[alpha]"}});
  // Declared outside the block, so the last reference is dropped only after the SdataMap is gone;
  // that release has to work without it.
  CountedRef<SdataCharMap> chars;
  {
    SdataMap map(map_, compiled_);
    chars = map.GetCharMap(docType.Get(), set.table);
  }
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(Name(chars->NameFor(0xE9)), "eacute");
}

// A host's answer to VM_EV_SDATA_FONT.
struct HostFont {
  // Returned to the engine as a bare pointer, so it must outlive the handler; the tests use string
  // literals.
  const char* text;
  const char* face;
  // Goes into the record's secondName, which the engine takes as the colour, as with red below.
  const char* second;
  int32_t style;  // 1 bold; 0x10 roman, 0x08 italic, 0x04 emphasised
  // A percentage: 100 is normal size, and 150 gives a font scale of 150.
  int32_t size;
};

// As strncpy with the field's size as bound: the text cut at the field's size, NUL bytes after
// it. A text that fills the field is left without a NUL, as a host may leave it.
template <size_t N>
void CopyPadded(char (&field)[N], const char* text) {
  // strnlen never reads beyond N bytes. In a field of 4, "ab" becomes a, b and two NULs, while
  // "abcdef" becomes abcd with no NUL.
  size_t length = strnlen(text, N);
  std::memcpy(field, text, length);
  std::memset(field + length, 0, N - length);
}

// Runs the map inside a started engine. Start comes first, as it sets map_; then a listener or
// Answer plays the host, and lookups on map_ raise the event when the map has no text.
class SdataHostTest : public ::testing::Test {
 protected:
  test::TestEngine engine_;
  // Borrowed from the engine's context, and null until Start has succeeded.
  SdataMap* map_ = nullptr;

  void Start(const std::string& mapText) {
    std::filesystem::create_directories(engine_.Scratch() / "sdata");
    engine_.Scratch().WriteFile("sdata/sdata.map", mapText);
    // A named string, because args keeps only its pointer and Start reads it later.
    std::string folder = engine_.Scratch() / "sdata";
    test::StartArgs args;
    args.sdataHome = folder.c_str();
    ASSERT_NE(engine_.Start(args), 0);
    map_ = dynamic_cast<SdataMap*>(engine_.Context()->GetSdataMap());
    ASSERT_NE(map_, nullptr);
  }
  // VM_EV_SDATA_FONT answers from the table by SDATA text; texts it does not hold get no answer.
  void Answer(const std::map<std::string, HostFont>& answers) {
    // The answers are captured by copy: the handler runs during later lookups, when the caller's
    // temporary table is gone.
    engine_.Listen(VM_EV_SDATA_FONT, [answers](const test::RecordedEvent& event) -> VmWord {
      auto found = answers.find(reinterpret_cast<const char*>(event.a));
      if (found == answers.end()) return 0;
      auto* record = reinterpret_cast<VmSdataFontRecord*>(event.b);
      // The record arrives preset to no style and 100 percent, so a host that changes neither asks
      // for the normal look.
      EXPECT_EQ(record->style, 0);
      EXPECT_EQ(record->size, 100);
      const HostFont& font = found->second;
      CopyPadded(record->face, font.face);
      CopyPadded(record->secondName, font.second);
      record->style = font.style;
      record->size = font.size;
      return reinterpret_cast<VmWord>(font.text);
    });
  }
  // Counts the events recorded so far, which shows whether a lookup was settled without the host.
  size_t Asked() const { return engine_.EventsOf(VM_EV_SDATA_FONT).size(); }
};

TEST_F(SdataHostTest, StartUpCompilesTheMap) {
  Start("SDATA \"A\" \"x\"");
  engine_.Listen(VM_EV_SDATA_FONT, 0);
  EXPECT_EQ(map_->FilePath(), engine_.Scratch() / "sdata/sdata.mpc");
  EXPECT_EQ(test::ReadWholeFile(engine_.Scratch() / "sdata/sdata.mpc"),
            test::ReadWholeFile(kFixtures + "one/sdata.mpc.golden"));
  EXPECT_EQ(Text(*map_->Lookup("A")), "x");
  EXPECT_EQ(Asked(), 0u) << "the map's own entry answers";
  EXPECT_EQ(Text(*map_->Lookup("B")), "<none>");
  EXPECT_EQ(Asked(), 1u);
}

TEST_F(SdataHostTest, TheHostAnswersWhatTheMapDoesNotKnow) {
  // A has a text of its own, while E is known only by a public identifier and a notation. E
  // therefore still goes to the host.
  Start("FONTSPEC sym 'Symbol' SDATA \"A\" \"x\" SDATA \"E\" PUBLIC 'p' NDATA gif");
  Answer({
      {"[plain]", {"p", "", "", 0, 100}},
      {"[face]", {"f", "Arial", "", 0, 100}},
      {"[face2]", {"g", "Arial", "", 0, 100}},
      {"[bold]", {"b", "Arial", "", 1, 100}},
      {"[colour]", {"c", "", "red", 0x08, 100}},
      {"[scaled]", {"s", "", "", 0, 150}},
      {"[symbol]", {"y", "Symbol", "", 0, 100}},
      {"E", {"e", "", "", 0, 100}},
  });
  std::unique_ptr<SdataReplacement> plain = map_->Lookup("[plain]");
  EXPECT_EQ(Text(*plain), "p");
  // No face, no second name, style 0 and size 100 ask for nothing special, so no font is made.
  EXPECT_EQ(plain->font, nullptr);
  EXPECT_EQ(Text(*map_->Lookup("[none]")), "<none>");
  EXPECT_EQ(Text(*map_->Lookup("E")), "e") << "an entry without replacement asks the host";

  // A format without weight would match "b": the bold one comes first.
  const FontDesc* bold = map_->Lookup("[bold]")->font;
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(Name(bold->FontFamily()), "Arial");
  EXPECT_EQ(bold->FontWeight(), FontDesc::kWeightBold);
  // The bold Arial already exists but does not fit a request without bold, so a second font is
  // made.
  const FontDesc* face = map_->Lookup("[face]")->font;
  ASSERT_NE(face, nullptr);
  EXPECT_NE(face, bold);
  EXPECT_EQ(Name(face->FontFamily()), "Arial");
  EXPECT_EQ(face->FontWeight(), 0);
  EXPECT_EQ(face->FontScale(), 100);
  EXPECT_EQ(map_->Lookup("[face2]")->font, face) << "made once and reused";
  const FontDesc* colour = map_->Lookup("[colour]")->font;
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(Name(colour->FontColor()), "red");
  EXPECT_EQ(colour->FontSlant(), FontDesc::kSlantItalic);
  EXPECT_EQ(colour->FontFamily(), nullptr);
  const FontDesc* scaled = map_->Lookup("[scaled]")->font;
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->FontScale(), 150);
  EXPECT_EQ(map_->Lookup("[symbol]")->font, map_->Fonts()[0].get()) << "the map's fonts first";
  // The four are bold, face, colour and scaled. The plain text needs none, [face2] shares a font
  // and [symbol] uses one of the map's.
  EXPECT_EQ(map_->ExtraFonts().size(), 4u);
  // The plain Arial would fit this request as well; the bold one is found because it was made
  // earlier.
  EXPECT_EQ(map_->Lookup("[bold]")->font, bold);
  EXPECT_EQ(map_->ExtraFonts().size(), 4u);
}

TEST_F(SdataHostTest, AnIsoEntityOfDocBookTakesTheMapsText) {
  ASSERT_EQ(access("/usr/share/sgml/docbook/dtd/4.1/docbook.dtd", R_OK), 0)
      << "the Debian package docbook is not installed (./setup.sh installs it)";
  ASSERT_EQ(access("/usr/share/sgml/entities/sgml-iso-entities-8879.1986/ISOlat1.ent", R_OK), 0)
      << "the Debian package sgml-data is not installed (./setup.sh installs it)";
  // The entity set declares aacute with the text [aacute], which the map turns into &#225;. 225 is
  // 0xE1, the byte expected at the end of the text.
  Start("SDATA \"[aacute]\" \"&#225;\"");
  engine_.Listen(VM_EV_SDATA_FONT, 0);
  Catalog catalog(VM_FIXTURES_DIR "/sgml/catalog/docbook41-iso");
  test::ParseRecorder recorder;
  auto parser = test::NewParser(recorder, &catalog);
  const std::string doc =
      "<!DOCTYPE article PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\">"
      "<article><para>caf&aacute;</para></article>";
  test::ParseDocText(*parser, doc, false);
  EXPECT_EQ(recorder.Messages(), std::vector<std::string>{});
  SgmlDoc* parsed = parser->Document();
  ASSERT_NE(parsed, nullptr);
  std::string text(static_cast<size_t>(parsed->TextLength()), '\0');
  parsed->CopyText(text.data(), 0, parsed->TextLength());
  EXPECT_EQ(text, "caf\xE1");
  EXPECT_EQ(Asked(), 0u) << "the map answers";
}

TEST_F(SdataHostTest, WeightAndSlantLetters) {
  // A format without weight (or slant) matches any letter; no letter only such a format.
  Start("FONTSPEC b 'F//WEIGHT bold' FONTSPEC i 'F//SLANT italic' FONTSPEC n 'F'");
  ASSERT_EQ(map_->Fonts().size(), 3u);
  struct Case {
    int32_t style;
    int font;  // index into the map's fonts
  };
  // Fonts are tried in order. Style 0x04 is neither bold nor italic, so only n fits. 0x11 is bold
  // and roman, and b accepts it since it names no slant. 0x09 is bold and italic: b and i both
  // fit, and b comes first.
  const Case cases[] = {{0, 2}, {1, 0}, {0x08, 1}, {0x04, 2}, {0x11, 0}, {0x09, 0}, {0x0A, 0}};
  for (const Case& c : cases) {
    Answer({{"[q]", {"t", "F", "", c.style, 100}}});
    EXPECT_EQ(map_->Lookup("[q]")->font, map_->Fonts()[c.font].get()) << c.style;
  }
  // The font n fits each request for the face F, so none has to be made.
  EXPECT_TRUE(map_->ExtraFonts().empty());
}

}  // namespace
}  // namespace vm
