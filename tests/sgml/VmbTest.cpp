// Compiled documents: the writer's bytes, the checked reader, sources, pages and host procedures.
#include "sgml/parser/VmbReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "context/CompiledDocs.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/EngineFatal.h"
#include "core/EngineMessages.h"
#include "core/PagedText.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/TextMark.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/VmbSource.h"
#include "sgml/parser/VmbWriter.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/ExtId.h"
#include "sgml/ParseRecorder.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/resources/StyleSpec.h"
#include "support/FakeWorld.h"
#include "support/FileSizeLimit.h"
#include "support/MemorySink.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

const std::string kSmallDoc = "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>hi</a>";

// The 44-byte file of kSmallDoc saved from "t.sgm".
std::string SmallFile() {
  static const unsigned char bytes[] = {
      0x56, 0x4D, 0x42, 0x30, 0x31, 0x00, 0x74, 0x2E, 0x73, 0x67, 0x6D, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x41, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
      0x68, 0x69};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A host file in memory behind a read procedure: every call is recorded.
struct HostFile {
  explicit HostFile(std::string data) : bytes(std::move(data)) {}
  std::string bytes;
  std::vector<std::pair<int32_t, int32_t>> reads;  // (offset, count)
  int lastCalls = 0;
  int32_t answerOverride = 0;  // non-zero: the answer of every read

  static int32_t Read(VmWord data, int32_t offset, void* buffer, int32_t count) {
    auto* self = reinterpret_cast<HostFile*>(data);
    if (offset == -1) {
      ++self->lastCalls;
      return 0;
    }
    self->reads.emplace_back(offset, count);
    if (self->answerOverride) return self->answerOverride;
    if (offset < 0 || static_cast<size_t>(offset) >= self->bytes.size()) return 0;
    int32_t n = std::min<int32_t>(count, static_cast<int32_t>(self->bytes.size()) - offset);
    std::memcpy(buffer, self->bytes.data() + offset, static_cast<size_t>(n));
    return n;
  }
  VmWord Data() { return reinterpret_cast<VmWord>(this); }
};

class VmbTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.Start(); }
  void TearDown() override { engine_.Stop(); }

  HostContext& Context() { return *engine_.Context(); }

  // Parsed from memory; the caller releases it.
  SgmlDoc* Parse(const std::string& text) {
    test::ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDocText(*parser, text, false);
    text_ = text;
    SgmlDoc* doc = parser->Document();
    doc->AddRef();
    return doc;
  }
  std::string Write(SgmlDoc& doc, VmbWriteHook* hook = nullptr) {
    test::MemorySink sink;
    EXPECT_TRUE(VmbWriteDoc(doc, sink, hook));
    return sink.Bytes();
  }
  CountedRef<SgmlDoc> Load(HostFile& file, int64_t start = 0) {
    return CountedRef<SgmlDoc>::Adopt(
        OpenCompiledDocProc(Context(), file.Data(), &HostFile::Read, start, nullptr, nullptr));
  }
  int MessageCount(int number) {
    int n = 0;
    for (const auto& m : engine_.Messages()) n += m.number == number;
    return n;
  }
  std::string Text(SgmlDoc& doc) {
    std::string text(static_cast<size_t>(doc.TextLength()) + 1, '\0');
    doc.Text()->CopyText(text.data(), 0, static_cast<int32_t>(doc.TextLength()), false);
    text.resize(static_cast<size_t>(doc.TextLength()));
    return text;
  }

  test::TestEngine engine_;
  std::string text_;
};

TEST_F(VmbTest, TheSmallDocumentWritesItsBytesAndSectionOffsets) {
  SgmlDoc* doc = Parse(kSmallDoc);
  VmbWriteHook hook;
  std::string bytes = Write(*doc, &hook);
  // Parsed from memory: no file name in the header, so everything is 5 bytes earlier.
  std::string want = SmallFile();
  want.erase(6, 5);
  EXPECT_EQ(bytes, want);
  const int32_t offsets[] = {14, 16, 18, 25, 26, 36, 38, 41, 42};
  for (int i = 0; i < vmb::kSections; ++i) EXPECT_EQ(hook.offsets[i], offsets[i] - 5) << i;
  doc->Release();
}

TEST_F(VmbTest, EngineInstructionsWriteTheirRecords) {
  struct Case {
    const char* text;
    bool xml;
    std::string record;  // empty: nothing written
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"STYLESPEC \"S\"", false, ""},
      {"STYLESPEC \"S\" \"s.ssh\"", false, "\x01S\0s.ssh\0"s},
      {"NAVIGATOR 'N' 'n.nav'", false, "\x02N\0n.nav\0"s},
      {"TAGLINK gnlink \"GRAPHNAV\"", false, "\x03GNLINK\0\0GRAPHNAV\0\0"s},
      {"TAGLINK gnlink \"GRAPHNAV\"", true, "\x03gnlink\0\0GRAPHNAV\0\0"s},
      {"ATTLINK linktype xref \"TEI-P3\"", false, "\x03LINKTYPE\0XREF\0TEI-P3\0\0"s},
      {"TAGLINK #ARCHFORM f a \"T\"", false, "\x04" "F\0A\0\0T\0\0"s},
      {"TAGLINK #FOO a \"T\"", false, ""},
      {"TAGLINK a", false, ""},
      {"ATTLINK a b", false, ""},
      {"DOCWEB \"w.web\"", false, ""},
  };
  SgmlDoc* doc = Parse(kSmallDoc);
  for (const Case& c : cases) {
    doc->SetFoldNames(c.xml ? 0 : 1);
    test::MemorySink sink;
    VmbWritePi(*doc, sink, c.text);
    EXPECT_EQ(sink.Bytes(), c.record) << c.text;
  }
  doc->Release();
}

TEST_F(VmbTest, InstructionsOfThePrologComeFirstAndLongOnesAreLeftOut) {
  std::string longSpec = "<?STYLESPEC \"L\" \"" + std::string(2040 - 16, 'x') + "\">";
  SgmlDoc* doc = Parse("<?STYLESPEC \"P\" \"p.ssh\">" + longSpec + kSmallDoc.substr(0, 43) +
                       "<?STYLESPEC \"C\" \"c.ssh\">hi</a>");
  std::string bytes = Write(*doc);
  doc->Release();
  HostFile file{bytes};
  CountedRef<SgmlDoc> loaded = Load(file);
  ASSERT_TRUE(loaded);
  std::vector<std::string> names;
  for (const auto& spec : loaded->StyleSpecs()) names.push_back(spec->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"P", "C"}));
}

TEST_F(VmbTest, EveryCutOfTheFileIsRefusedAndTheSourceGoes) {
  for (size_t length = 0; length < 44; ++length) {
    engine_.ClearRecords();
    HostFile file{SmallFile().substr(0, length)};
    EXPECT_FALSE(Load(file)) << length;
    EXPECT_EQ(MessageCount(kMsgNotVmb), 1) << length;
    EXPECT_EQ(file.lastCalls, 1) << length;
    // The text "hi" is section I: a file that ends before it does is refused there.
    if (length >= 42) {
      const auto& damage = Context().GetDocLoader()->LastVmbDamage();
      ASSERT_TRUE(damage) << length;
      EXPECT_EQ(damage->section, 'I') << length;
      EXPECT_EQ(damage->what, "the file ends early: " + std::to_string(length - 42) +
                                  " of 2 text bytes");
    }
  }
  HostFile file{SmallFile()};
  CountedRef<SgmlDoc> doc = Load(file);
  ASSERT_TRUE(doc);
  EXPECT_EQ(Text(*doc), "hi");
}

// A compiled document cut at every sixteenth of its length, inside each section and one byte
// short of the end, as a file: refused with the section where the file ended, the source gone.
TEST_F(VmbTest, ATruncatedFileIsRefusedWithTheSectionItEndsIn) {
  std::string many = "<!DOCTYPE a [<!ELEMENT a - - ANY><!ELEMENT b - - ANY>"
                     "<!ATTLIST b id ID #IMPLIED k (x|y) x><!NOTATION n SYSTEM \"n\">"
                     "<!ENTITY g SYSTEM \"g.gif\" NDATA n><!ENTITY t \"text\">]><a>";
  for (int i = 0; i < 200; ++i)
    many += "<b id=i" + std::to_string(i) + (i % 3 ? "" : " k=y") + ">text &t; " +
            std::to_string(i) + "</b><?TAGLINK b \"T\">\n";
  many += "&g;</a>";
  SgmlDoc* parsed = Parse(many);
  VmbWriteHook hook;
  const std::string bytes = Write(*parsed, &hook);
  parsed->Release();
  const int64_t size = static_cast<int64_t>(bytes.size());
  std::vector<int64_t> cuts;
  for (int k = 1; k < 16; ++k) cuts.push_back(size * k / 16);
  cuts.push_back(hook.offsets[0] / 2);
  for (int section = 0; section < 8; ++section)
    cuts.push_back((hook.offsets[section] + hook.offsets[section + 1]) / 2);
  cuts.push_back((hook.offsets[8] + size) / 2);
  cuts.push_back(size - 1);
  const std::string path = engine_.Scratch().Path() + "/cut.vmb";
  for (int64_t cut : cuts) {
    // The section whose bytes the file stops in; past section H's end that is the text.
    char expected = '-';
    for (int section = 0; section < 9; ++section)
      if (cut >= hook.offsets[section]) expected = static_cast<char>('A' + section);
    engine_.ClearRecords();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, static_cast<size_t>(cut));
    CountedRef<SgmlDoc> doc =
        CountedRef<SgmlDoc>::Adopt(OpenCompiledDoc(Context(), path.c_str(), 0, nullptr, nullptr));
    EXPECT_FALSE(doc) << cut;
    EXPECT_EQ(MessageCount(kMsgNotVmb), 1) << cut;
    const auto& damage = Context().GetDocLoader()->LastVmbDamage();
    ASSERT_TRUE(damage) << cut;
    EXPECT_EQ(damage->section, expected) << cut << ": " << damage->what;
  }
  engine_.ClearRecords();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  CountedRef<SgmlDoc> whole =
      CountedRef<SgmlDoc>::Adopt(OpenCompiledDoc(Context(), path.c_str(), 0, nullptr, nullptr));
  ASSERT_TRUE(whole);
  EXPECT_EQ(MessageCount(kMsgNotVmb), 0);
}

TEST_F(VmbTest, DamagedFilesAreRefusedWithTheirReason) {
  // Offsets into SmallFile: 18 C count, 22 C flags, 25 D end, 26 E flags, 27 E type, 29 start,
  // 32 end, 38 G position, 41 H.
  struct Damage {
    const char* name;
    std::vector<std::pair<size_t, unsigned char>> bytes;
    char section;
    const char* reason = "";  // a part of the kept reason
  };
  const Damage damages[] = {
      {"element type index out of range", {{28, 1}}, 'E'},
      {"count larger than what follows", {{14, 0xFF}, {15, 0xFF}}, 'A'},
      {"tree flags outside 0-7 and 8", {{26, 9}}, 'E'},
      {"start after end", {{31, 3}}, 'E'},
      {"unknown entity type", {{25, 'x'}, {26, 0}, {27, 1}}, 'D'},
      {"mark kind outside 1-9", {{38, 0}, {39, 0}, {40, 0}, {41, 10}}, 'G'},
      {"section H kind outside 1-4", {{41, 5}}, 'H'},
      {"text with no terminating 0 before the end", {{41, 1}}, 'H'},
      {"wrong magic", {{0, 'X'}}, '-'},
      {"more than 100 definitions for a type", {{23, 0}, {24, 101}}, 'C', "more than 100"},
      // The root claims children; what follows is read as records until one cannot be one.
      {"child list without its 0x80", {{26, 4}}, 'E', "index out of range"},
  };
  for (const Damage& d : damages) {
    engine_.ClearRecords();
    std::string bytes = SmallFile();
    for (auto [at, value] : d.bytes) bytes[at] = static_cast<char>(value);
    HostFile file{bytes};
    EXPECT_FALSE(Load(file)) << d.name;
    EXPECT_EQ(MessageCount(kMsgNotVmb), 1) << d.name;
    const auto& damage = Context().GetDocLoader()->LastVmbDamage();
    ASSERT_TRUE(damage) << d.name;
    EXPECT_EQ(damage->section, d.section) << d.name << ": " << damage->what;
    EXPECT_NE(damage->what.find(d.reason), std::string::npos) << d.name << ": " << damage->what;
  }
}

TEST_F(VmbTest, AStartOffsetMovesThePagesToTheFileBoundaries) {
  HostFile file{std::string(4958, '\x55') + SmallFile()};
  CountedRef<SgmlDoc> doc = Load(file, 4958);
  ASSERT_TRUE(doc);
  file.reads.clear();
  EXPECT_EQ(Text(*doc), "hi");
  ASSERT_EQ(file.reads.size(), 1u);
  EXPECT_EQ(file.reads[0], std::make_pair(4096, 4096));
  const uint8_t* end;
  const uint8_t* at = doc->Text()->TextAt(0, &end);
  EXPECT_EQ(end - at, 4096 - 904);
}

TEST_F(VmbTest, AReadAnswerOutsideWhatWasAskedEndsTheInput) {
  for (int32_t answer : {-1, 8193}) {
    engine_.ClearRecords();
    HostFile file{SmallFile()};
    file.answerOverride = answer;
    EXPECT_FALSE(Load(file));
    EXPECT_EQ(MessageCount(kMsgNotVmb), 1);
    EXPECT_EQ(file.lastCalls, 1);
  }
}

TEST_F(VmbTest, TheSameFileOpenedTwiceIsOneDocumentAndNamelessLoadsAreTwo) {
  std::string path = engine_.Scratch().Path() + "/t.vmb";
  std::ofstream(path, std::ios::binary) << SmallFile();
  CountedRef<SgmlDoc> first =
      CountedRef<SgmlDoc>::Adopt(OpenCompiledDoc(Context(), path.c_str(), 0, nullptr, nullptr));
  CountedRef<SgmlDoc> second =
      CountedRef<SgmlDoc>::Adopt(OpenCompiledDoc(Context(), path.c_str(), 0, nullptr, nullptr));
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Get(), second.Get());
  HostFile file{SmallFile()};
  CountedRef<SgmlDoc> a = Load(file);
  CountedRef<SgmlDoc> b = Load(file);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(file.lastCalls, 0);
  // Each document's source says its last word when the document goes.
  a.Reset();
  EXPECT_EQ(file.lastCalls, 1);
  b.Reset();
  EXPECT_EQ(file.lastCalls, 2);
}

struct HostSink {
  std::string bytes;
  std::vector<std::pair<int32_t, int32_t>> calls;
  static void Write(VmWord data, int32_t offset, const void* buffer, int32_t count) {
    auto* self = reinterpret_cast<HostSink*>(data);
    self->calls.emplace_back(offset, count);
    self->bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
  }
};

TEST_F(VmbTest, AWriteProcedureGetsFullBuffersThenTheRest) {
  // 37 bytes before section I (no file name), then the text.
  SgmlDoc* doc = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>" + std::string(9963, 'x') +
                       "</a>");
  HostSink sink;
  VmWord offsets[9] = {};
  EXPECT_EQ(WriteCompiledDoc(*doc, reinterpret_cast<VmWord>(&sink), offsets, &HostSink::Write,
                             nullptr, nullptr),
            1);
  EXPECT_EQ(sink.calls, (std::vector<std::pair<int32_t, int32_t>>{
                            {0, 4096}, {4096, 4096}, {8192, 1808}}));
  EXPECT_EQ(sink.bytes, Write(*doc));
  EXPECT_EQ(offsets[0], 9);
  EXPECT_EQ(offsets[8], 37);
  doc->Release();
}

// The host data of both procedures.
struct EntityHost : HostSink {
  int mode = 0;
};

int32_t EntityAnswer(VmWord, const char* name, char* systemId, char* publicId, VmWord data) {
  int mode = reinterpret_cast<EntityHost*>(data)->mode;
  if (mode == 0) return 0;
  if (mode == 1) {
    systemId[0] = publicId[0] = 0;
    return 1;
  }
  std::memset(systemId, 'S', 256);  // no NUL at all
  std::strcpy(publicId, "P");
  (void)name;
  return 1;
}

TEST_F(VmbTest, AnEntityProcedureMayReplaceTheIdentifiers) {
  SgmlDoc* doc = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)><!ENTITY e SYSTEM \"own.txt\">]>"
                       "<a>hi</a>");
  struct Case {
    int mode;
    std::string system;
    std::string publicId;
  };
  const Case cases[] = {{0, "own.txt", ""}, {1, "", ""}, {2, std::string(255, 'S'), "P"}};
  for (const Case& c : cases) {
    EntityHost sink;
    sink.mode = c.mode;
    ASSERT_EQ(WriteCompiledDoc(*doc, reinterpret_cast<VmWord>(&sink), nullptr, &HostSink::Write,
                               &EntityAnswer,
                               &Context().Handles()),
              1);
    // Section D: the name, type 0x80, public identifier, system identifier.
    std::string record = std::string("\0\x80", 2) + c.publicId + '\0' + c.system + '\0';
    EXPECT_NE(sink.bytes.find(record), std::string::npos) << c.mode;
  }
  EXPECT_EQ(Context().Handles().Count(), 0);
  doc->Release();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(VmbTest, PageBytesPastTheTextReadAsZeros) {
  SgmlDoc* full = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>" + std::string(20000, 'A') +
                        "</a>");
  HostFile first{Write(*full)};
  full->Release();
  CountedRef<SgmlDoc> big = Load(first);
  ASSERT_TRUE(big);
  EXPECT_EQ(Text(*big), std::string(20000, 'A'));
  HostFile second{SmallFile()};
  CountedRef<SgmlDoc> small = Load(second);
  ASSERT_TRUE(small);
  const uint8_t* end;
  const uint8_t* at = small->Text()->TextAt(0, &end);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 2), "hi");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(at) + 2, 100), std::string(100, '\0'));
}

// A host whose file shrinks after the load: the page that should hold text and does not is a
// fatal bad block, never zeros passed off as the document's text.
TEST_F(VmbTest, APageReadShortOfTheTextFails) {
  SgmlDoc* full = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>" + std::string(20000, 'A') +
                        "</a>");
  VmbWriteHook hook;
  HostFile file{Write(*full, &hook)};
  full->Release();
  CountedRef<SgmlDoc> doc = Load(file);
  ASSERT_TRUE(doc);
  file.bytes.resize(static_cast<size_t>(hook.offsets[8]) + 10000);
  engine_.ClearRecords();
  std::string text(20001, '\0');
  EXPECT_THROW(doc->Text()->CopyText(text.data(), 0, 20000, false), EngineFatalError);
  EXPECT_EQ(MessageCount(kMsgBadBlock), 1);
}

// A walk through the text in order reads the section a window of pages at a time, wherever the
// section starts in the file; a page asked out of order still comes through the cache.
TEST_F(VmbTest, AnInOrderWalkReadsPagesAheadAndGivesTheSameText) {
  struct Case {
    size_t textBytes;
    int32_t start;  // the file's offset in the host's data
  } cases[] = {{3000, 0}, {100003, 0}, {100003, 4958}, {16 * 4096 * 3, 100}};
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; text.size() < c.textBytes; ++i) text += std::to_string(i * 7919 % 100000) + ' ';
    text.resize(c.textBytes);
    SgmlDoc* parsed = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>" + text + "</a>");
    HostFile file{std::string(static_cast<size_t>(c.start), '\x55') + Write(*parsed)};
    parsed->Release();
    CountedRef<SgmlDoc> doc = Load(file, c.start);
    ASSERT_TRUE(doc) << c.textBytes;
    file.reads.clear();
    EXPECT_TRUE(Text(*doc) == text) << c.textBytes << " " << c.start;
    // One read for the first page, one a window of 16 after it, and up to three at the short
    // last page (a window, a window with no whole page, the page itself): not one a page.
    size_t pages = (file.bytes.size() + 4095) / 4096;
    EXPECT_LE(file.reads.size(), pages / 16 + 4) << c.textBytes << " " << c.start;
    // Back to the middle, then on to the end: out of order, then in order again.
    int32_t middle = static_cast<int32_t>(text.size() / 2);
    std::string rest(text.size() - static_cast<size_t>(middle) + 1, '\0');
    doc->Text()->CopyText(rest.data(), middle, static_cast<int32_t>(text.size()), false);
    rest.pop_back();
    EXPECT_TRUE(rest == text.substr(static_cast<size_t>(middle))) << c.textBytes << " " << c.start;
  }
}

TEST_F(VmbTest, ALoadedDocumentKeepsReadingItsOwnFileAfterASaveOverIt) {
  std::string path = engine_.Scratch().Path() + "/doc.vmb";
  SgmlDoc* one = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>first text</a>");
  ASSERT_EQ(SaveCompiledDoc(*one, path.c_str()), 1);
  one->Release();
  CountedRef<SgmlDoc> loaded =
      CountedRef<SgmlDoc>::Adopt(OpenCompiledDoc(Context(), path.c_str(), 0, nullptr, nullptr));
  ASSERT_TRUE(loaded);
  SgmlDoc* two = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>other words</a>");
  ASSERT_EQ(SaveCompiledDoc(*two, path.c_str()), 1);
  two->Release();
  Context().GetBlockCache().Flush();
  EXPECT_EQ(Text(*loaded), "first text");
}

TEST_F(VmbTest, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  SgmlDoc* doc = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>" + std::string(20000, 'x') +
                       "</a>");
  std::string folder = engine_.Scratch().Path() + "/saves";
  std::filesystem::create_directory(folder);
  std::string path = folder + "/doc.vmb";
  std::ofstream(path, std::ios::binary) << "old";
  {
    test::FileSizeLimit limit(1000);
    EXPECT_EQ(SaveCompiledDoc(*doc, path.c_str()), 0);
  }
  EXPECT_EQ(SaveCompiledDoc(*doc, (folder + "/missing/doc.vmb").c_str()), 0);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(SaveCompiledDoc(*doc, path.c_str()), 0);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(SaveCompiledDoc(*doc, path.c_str()), 1);
  EXPECT_EQ(ReadFile(path), Write(*doc));
  doc->Release();
}

TEST_F(VmbTest, WhatTheInstructionsSayComesBackAfterALoad) {
  SgmlDoc* xml = Parse("<?xml version=\"1.0\"?><d>x</d>");
  HostFile xmlFile{Write(*xml)};
  xml->Release();
  CountedRef<SgmlDoc> loadedXml = Load(xmlFile);
  ASSERT_TRUE(loadedXml);
  EXPECT_EQ(loadedXml->FoldNames(), 0);

  SgmlDoc* webbed = Parse("<!DOCTYPE a [<!ELEMENT a - - ANY>]><a>x<?DOCWEB \"w.web\"></a>");
  HostFile webFile{Write(*webbed)};
  webbed->Release();
  CountedRef<SgmlDoc> loadedWeb = Load(webFile);
  ASSERT_TRUE(loadedWeb);
  EXPECT_EQ(loadedWeb->FoldNames(), 1);
  ASSERT_TRUE(loadedWeb->Webs().FirstResource());
  EXPECT_STREQ(loadedWeb->Webs().FirstResource()->Entity()->GetSystemId(), "w.web");
}

// A DOCWEB instruction is told by its first bytes, which may lie on both sides of a text page's
// edge; a longer word or a missing separator is no DOCWEB.
TEST_F(VmbTest, ADocwebInstructionIsToldByItsWordWhereverItFalls) {
  struct Case {
    const char* pi;
    bool web;
  };
  const Case cases[] = {
      {"DOCWEB \"w.web\"", true},  {"docweb \"w.web\"", true}, {"DOCWEBS \"w.web\"", false},
      {"DOCWEB", false},            {"DOCWE", false},           {"X DOCWEB \"w.web\"", false},
  };
  const auto source = [](const Case& c, size_t pad) {
    return "<!DOCTYPE a [<!ELEMENT a - - ANY>]><a>" + std::string(pad, 'x') + "<?" + c.pi +
           "></a>";
  };
  // Section I starts where it starts whatever the text: the instruction's text begins at `pad`.
  SgmlDoc* probe = Parse(source(cases[0], 1));
  VmbWriteHook hook;
  Write(*probe, &hook);
  probe->Release();
  const size_t edge = 4096 - static_cast<size_t>(hook.offsets[8] % 4096);
  for (const Case& c : cases) {
    for (size_t before = 0; before <= 7; ++before) {
      SgmlDoc* doc = Parse(source(c, edge - before));
      HostFile file{Write(*doc)};
      doc->Release();
      CountedRef<SgmlDoc> loaded = Load(file);
      ASSERT_TRUE(loaded) << c.pi << " " << before;
      EXPECT_EQ(loaded->Webs().FirstResource() != nullptr, c.web) << c.pi << " " << before;
    }
  }
}

TEST_F(VmbTest, LongTextsComeBackWhole) {
  std::string value(4000, 'v');
  std::string entityText(4095, 't');
  std::string spec = "<?STYLESPEC \"S\" \"" + std::string(2039 - 16, 'f') + "\">";
  SgmlDoc* doc = Parse(spec + "<!DOCTYPE a [<!ELEMENT a - - ANY><!ATTLIST a v CDATA #IMPLIED>"
                       "<!ENTITY e \"" + entityText + "\">]><a v=\"" + value + "\">x</a>");
  HostFile file{Write(*doc)};
  doc->Release();
  CountedRef<SgmlDoc> loaded = Load(file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Root()->GetAttr("V"), value);
  ASSERT_TRUE(loaded->FindEntityExact("e"));
  EXPECT_EQ(loaded->FindEntityExact("e")->GetText(), entityText);
  ASSERT_EQ(loaded->StyleSpecs().size(), 1u);
  EXPECT_EQ(std::string(loaded->StyleSpecs()[0]->GetSystemId()), std::string(2039 - 16, 'f'));
}

TEST_F(VmbTest, ADocumentNestedDeeperThanAStackLoadsAndSaves) {
  constexpr int kDepth = 100000;
  using namespace std::string_literals;
  std::string bytes = "VMB01\0\0\0\0"s + "\0\0"s + "\0\0"s + "\0\x01" "A\0\x08\0\0"s + "\0"s;
  for (int i = 0; i < kDepth; ++i) bytes += "\x04\0\0\0\0\0\0\0\0\0"s;
  bytes.back() = 0;
  bytes[bytes.size() - 10] = 0;  // the innermost has no children
  bytes += std::string(kDepth - 1, '\x80');
  bytes += "\0\0"s + "\xFF\xFF\xFF"s + "\0"s;
  HostFile file{bytes};
  CountedRef<SgmlDoc> doc = Load(file);
  ASSERT_TRUE(doc);
  test::MemorySink sink;
  VmbWriteHook hook;
  EXPECT_TRUE(VmbWriteDoc(*doc, sink, &hook));
  EXPECT_EQ(hook.offsets[5] - hook.offsets[4], kDepth * 10 + kDepth - 1);
}

TEST_F(VmbTest, ADocumentTheFormatCannotHoldIsRefusedBeforeTheFirstByte) {
  struct Case {
    const char* name;
    void (*grow)(SgmlDoc& doc);
  };
  const Case cases[] = {
      {"65536 element types",
       [](SgmlDoc& doc) {
         for (int i = 0; i < 65535; ++i) {
           std::string name = "T" + std::to_string(i);
           doc.AppendElemTypeUse(MakeCounted<ElementType>(name.c_str()).Get());
         }
       }},
      {"256 values on an element",
       [](SgmlDoc& doc) {
         ElemNode* root = doc.Root();
         AttrDef* def = root->GetAttrs()[0]->Def();
         AttrValueArray values = NewAttrValueArray(doc.GetArena(), 256);
         for (int i = 0; i < 256; ++i) values[i] = ArenaAttrValue::Make(doc.GetArena(), def, "x");
         ElemNode* child = AttrElemNode::Make(doc.GetArena(), root->Type(), 0, values);
         child->SetEnd(2);
         root->AppendChild(child);
       }},
  };
  std::string path = engine_.Scratch().Path() + "/doc.vmb";
  for (const Case& c : cases) {
    SgmlDoc* doc = Parse("<!DOCTYPE a [<!ELEMENT a - - ANY><!ATTLIST a v CDATA #IMPLIED>]>"
                         "<a v=x>hi</a>");
    c.grow(*doc);
    std::ofstream(path, std::ios::binary) << "old";
    test::MemorySink memory;
    EXPECT_FALSE(VmbWriteDoc(*doc, memory, nullptr)) << c.name;
    EXPECT_EQ(memory.Bytes(), "") << c.name;
    EXPECT_EQ(SaveCompiledDoc(*doc, path.c_str()), 0) << c.name;
    EXPECT_EQ(ReadFile(path), "old") << c.name;
    HostSink sink;
    EXPECT_EQ(WriteCompiledDoc(*doc, reinterpret_cast<VmWord>(&sink), nullptr, &HostSink::Write,
                               nullptr, nullptr),
              0)
        << c.name;
    EXPECT_TRUE(sink.calls.empty()) << c.name;
    doc->Release();
  }
}

TEST_F(VmbTest, AnEntityMarkWithoutItsDataEntityIsDropped) {
  SgmlDoc* doc = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)><!ENTITY t \"x\">]><a>hi</a>");
  VmbWriteHook hook;
  std::string bytes = Write(*doc, &hook);
  doc->Release();
  using namespace std::string_literals;
  // Kind 4 naming a missing entity, kind 4 naming an internal one (no notation), a line end.
  bytes.insert(static_cast<size_t>(hook.offsets[6]),
               "\0\0\0\x04missing\0"s + "\0\0\0\x04t\0"s + "\0\0\x01\x01"s);
  HostFile file{bytes};
  CountedRef<SgmlDoc> loaded = Load(file);
  ASSERT_TRUE(loaded);
  std::vector<int> kinds;
  for (TextMark* m = loaded->Marks().First(); m; m = m->NextMark()) kinds.push_back(m->Kind());
  EXPECT_EQ(kinds, std::vector<int>{TextMark::kLineEnd});
}

TEST_F(VmbTest, TheFilesAssociationsComeBeforeThoseOfTheEntityRc) {
  std::filesystem::create_directories(engine_.Prog() + "entityrc");
  std::ofstream(engine_.Prog() + "entityrc/entityrc")
      << "PUBLIC \"-//X//DTD A//EN\"\n\tSTYLESPEC \"R1\" \"r1.ssh\"\n"
         "\tSTYLESPEC \"R2\" \"r2.ssh\"\n";
  EntityRcs().ReloadAll();  // the engine's start found no file there
  using namespace std::string_literals;
  std::string bytes = SmallFile();
  bytes.replace(41, 1, "\x01P\0p.ssh\0\x02N\0n.nav\0\0"s);  // section H
  bytes.replace(12, 1, "-//X//DTD A//EN\0"s);              // the DTD's public identifier
  HostFile file{bytes};
  CountedRef<SgmlDoc> loaded = Load(file);
  ASSERT_TRUE(loaded);
  std::vector<std::string> names;
  for (const auto& spec : loaded->StyleSpecs()) names.push_back(spec->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"P", "N", "R1", "R2"}));
}

TEST_F(VmbTest, RandomByteChangesNeverCrash) {
  SgmlDoc* doc = Parse(
      "<?STYLESPEC \"S\" \"s.ssh\"><!DOCTYPE a [<!ELEMENT a - - ANY><!ELEMENT b - - ANY>"
      "<!ATTLIST b id ID #IMPLIED k (x|y) x><!NOTATION n SYSTEM \"n\">"
      "<!ENTITY g SYSTEM \"g.gif\" NDATA n><!ENTITY t \"text\">]>"
      "<a><b id=i1 k=y>one&t;</b><?TAGLINK b \"T\"><b>two\ttab</b></a>");
  std::string bytes = Write(*doc);
  doc->Release();
  std::mt19937 random(29);
  // The reader alone: the loader's part (names, the document list) is the same for every file.
  CountedRef<ExtId> id = MakeCounted<ExtId>(nullptr, nullptr, "random", nullptr, nullptr, 0);
  for (int i = 0; i < 10000; ++i) {
    HostFile file{bytes};
    file.bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
    CountedRef<SgmlDoc> loaded =
        VmbReadDoc(std::make_unique<VmbCallbackSource>(file.Data(), &HostFile::Read), id.Get(), 0,
                   nullptr)
            .document;
    // A changed position may stretch the text to 16 MB of zeros: saving those is slow, not new.
    if (loaded && loaded->TextLength() < 65536) {
      test::MemorySink sink;
      VmbWriteDoc(*loaded, sink, nullptr);
    }
  }
}

// A read of the root alone checks every record as a whole read does: over random changes and
// cuts of a file with values, IDs, entity references and nesting, both refuse the same files
// for the same reason at the same place, and both give the same text and root.
TEST_F(VmbTest, AReadOfTheRootAloneRefusesWhatAWholeReadRefuses) {
  std::string text = "<!DOCTYPE a [<!ELEMENT a - - ANY><!ELEMENT b - - ANY><!ELEMENT c - O EMPTY>"
                     "<!ATTLIST b id ID #IMPLIED k (x|y) x v CDATA #IMPLIED>"
                     "<!ATTLIST c r IDREF #IMPLIED><!NOTATION n SYSTEM \"n\">"
                     "<!ENTITY g SYSTEM \"g.gif\" NDATA n><!ENTITY t \"text\">]><a>";
  for (int i = 0; i < 12; ++i)
    text += "<b id=i" + std::to_string(i) + (i % 3 ? "" : " k=y v='w " + std::to_string(i) + "'") +
            ">one &t; <b><c r=i" + std::to_string(i) + ">two</b>\n</b>";
  text += "&g;</a>";
  SgmlDoc* parsed = Parse(text);
  const std::string bytes = Write(*parsed);
  parsed->Release();
  CountedRef<ExtId> id = MakeCounted<ExtId>(nullptr, nullptr, "root-only", nullptr, nullptr, 0);
  // The host file outlives the document, which reads its pages from it.
  auto read = [&](HostFile& host, VmbTreeUse use) {
    return VmbReadDoc(std::make_unique<VmbCallbackSource>(host.Data(), &HostFile::Read), id.Get(),
                      0, nullptr, use);
  };
  std::vector<std::string> files{bytes};
  for (size_t cut = 0; cut < bytes.size(); cut += 7) files.push_back(bytes.substr(0, cut));
  std::mt19937 random(31);
  for (int i = 0; i < 3000; ++i) {
    files.push_back(bytes);
    files.back()[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
  }
  int accepted = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    HostFile wholeFile{files[i]}, rootOnlyFile{files[i]};
    VmbReadResult whole = read(wholeFile, VmbTreeUse::kWhole);
    VmbReadResult rootOnly = read(rootOnlyFile, VmbTreeUse::kRootOnly);
    ASSERT_EQ(!whole.document, !rootOnly.document) << i;
    ASSERT_EQ(!whole.damage, !rootOnly.damage) << i;
    if (whole.damage) {
      EXPECT_EQ(whole.damage->section, rootOnly.damage->section) << i;
      EXPECT_EQ(whole.damage->offset, rootOnly.damage->offset) << i;
      EXPECT_EQ(whole.damage->what, rootOnly.damage->what) << i;
    }
    if (!whole.document) continue;
    ++accepted;
    SgmlDoc& a = *whole.document;
    SgmlDoc& b = *rootOnly.document;
    ASSERT_EQ(!a.Root(), !b.Root()) << i;
    EXPECT_EQ(a.TextLength(), b.TextLength()) << i;
    if (a.TextLength() < 65536) {
      EXPECT_EQ(Text(a), Text(b)) << i;
    }
    if (!a.Root()) continue;
    EXPECT_EQ(a.Root()->Start(), b.Root()->Start()) << i;
    EXPECT_EQ(a.Root()->End(), b.Root()->End()) << i;
    EXPECT_STREQ(a.Root()->TypeNameText(), b.Root()->TypeNameText()) << i;
    EXPECT_EQ(b.Root()->FirstChild(), nullptr) << i;
  }
  // The intact file and some changed ones load.
  EXPECT_GT(accepted, 1);
}

// A value whose definition section A lacks (a hand-made inconsistency) is reported as internal
// error 4 and left out: the file still reads, with the element's other value.
TEST_F(VmbTest, AValueWithoutItsDefinitionIsReportedAndLeftOut) {
  SgmlDoc* other = Parse("<!DOCTYPE b [<!ELEMENT b - - ANY><!ATTLIST b w CDATA #IMPLIED>]>"
                         "<b w=y>x</b>");
  SgmlDoc* doc = Parse("<!DOCTYPE a [<!ELEMENT a - - ANY><!ATTLIST a v CDATA #IMPLIED>]>"
                       "<a v=x>hi</a>");
  ElemNode* root = doc->Root();
  AttrValueArray values = NewAttrValueArray(doc->GetArena(), 2);
  values[0] = ArenaAttrValue::Make(doc->GetArena(), other->Root()->GetAttrs()[0]->Def(), "w1");
  values[1] = ArenaAttrValue::Make(doc->GetArena(), root->GetAttrs()[0]->Def(), "v1");
  ElemNode* child = AttrElemNode::Make(doc->GetArena(), root->Type(), 0, values);
  child->SetEnd(2);
  root->AppendChild(child);
  engine_.ClearRecords();
  HostFile file{Write(*doc)};
  doc->Release();
  other->Release();
  ASSERT_EQ(MessageCount(kMsgInternalError), 1);
  for (const auto& m : engine_.Messages()) {
    if (m.number == kMsgInternalError) {
      EXPECT_EQ(m.args[0], kIePlaceVmbAttrValue);
    }
  }
  CountedRef<SgmlDoc> loaded = Load(file);
  ASSERT_TRUE(loaded);
  ElemNode* loadedChild = loaded->Root()->FirstChild();
  ASSERT_TRUE(loadedChild);
  EXPECT_EQ(CountAttrValues(loadedChild->GetAttrs()), 1u);
  EXPECT_STREQ(loadedChild->GetAttr("V"), "v1");
  EXPECT_EQ(MessageCount(kMsgNotVmb), 0);
}

// A notation that only a kind-3 mark names brings its data-attribute definition along, so the
// loaded document saves again without an internal error, to the same bytes.
TEST_F(VmbTest, ANotationRunWhoseNotationHasADataAttributeSurvivesLoadSaveLoad) {
  using namespace std::string_literals;
  const std::string bytes =
      "VMB01\0"s + "\0\0\0"s +
      "\0\x01"s + "D\0\0"s + char(kReservedCdata) + char(kReservedImplied) +  // A
      "\0\x01"s + "N\0\0n\0"s + "\0\x01\0\0"s +                          // B: N with D
      "\0\x01"s + "A\0\x08\0\0"s +                                      // C
      "\0"s +                                                             // D
      "\0\0\0\0\0\0\0\0\x02\0"s +                                         // E
      "\0\0"s +                                                           // F
      "\0\0\0\x03\0\0\0\0\x02"s + "\xFF\xFF\xFF"s +                          // G
      "\0"s + "hi"s;                                                     // H, I
  HostFile file{bytes};
  for (int round = 0; round < 2; ++round) {
    engine_.ClearRecords();
    CountedRef<SgmlDoc> loaded = Load(file);
    ASSERT_TRUE(loaded) << round;
    TextMark* mark = loaded->Marks().First();
    ASSERT_TRUE(mark && mark->Kind() == TextMark::kNotationRun) << round;
    EXPECT_EQ(mark->End(), 2u) << round;
    Notation* notation = static_cast<NotationMark*>(mark)->GetNotation();
    ASSERT_EQ(notation->Attrs().Count(), 1u) << round;
    EXPECT_STREQ(notation->Attrs().GetAt(0)->NameText(), "D") << round;
    file.bytes = Write(*loaded);
    EXPECT_EQ(MessageCount(kMsgInternalError), 0) << round;
    // The same sections; only the header's name differs (a nameless load gets one).
    ASSERT_GT(file.bytes.size(), bytes.size() - 9) << round;
    EXPECT_EQ(file.bytes.substr(file.bytes.size() - (bytes.size() - 9)), bytes.substr(9)) << round;
  }
}

// Loading a compiled document makes it known as a parsed one is: the webs, then the graphics'
// hotspots; then its DOCWEB is opened (the web's own document is made known the same way).
TEST_F(VmbTest, ACompiledLoadIsAttachedToTheWebsAndTheGraphics) {
  const std::string web = engine_.Scratch().Path() + "/w.web";
  std::ofstream(web, std::ios::binary) << "<!DOCTYPE w [<!ELEMENT w - - ANY>]><w>x</w>";
  test::FakeWorld world(*engine_.Context());
  SgmlDoc* webbed = Parse("<!DOCTYPE a [<!ELEMENT a - - ANY>]><a>x<?DOCWEB \"" + web + "\"></a>");
  HostFile file{Write(*webbed)};
  webbed->Release();
  world.log.clear();
  CountedRef<SgmlDoc> loaded = Load(file);
  ASSERT_TRUE(loaded);
  // The web's document goes once the web is made from it.
  EXPECT_EQ(world.LogText(), "attach ?; add-hotspots ?; attach ?; add-hotspots ?; web-from ?; "
                             "docweb-count web-? 1; drop-document ?");
  // The parse before opened a web too, closed with its document.
  ASSERT_EQ(world.webs.size(), 2u);
  EXPECT_FALSE(world.webs[0]->open);
  EXPECT_TRUE(world.webs[1]->open);
}

// Forty documents share the block cache's 32 frames; each still reads its own text, read in
// turns so that every page comes back through another document's.
TEST_F(VmbTest, FortyCompiledDocumentsReadBackTheirWholeText) {
  constexpr int kDocs = 40;
  std::vector<std::string> texts;
  std::vector<CountedRef<SgmlDoc>> docs;
  for (int i = 0; i < kDocs; ++i) {
    std::string text;
    for (int j = 0; text.size() < 9000; ++j) text += "d" + std::to_string(i) + "w" + std::to_string(j) + " ";
    SgmlDoc* doc = Parse("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>" + text + "</a>");
    text = Text(*doc);
    ASSERT_GT(text.size(), 8000u);
    std::string path = engine_.Scratch().Path() + "/d" + std::to_string(i) + ".vmb";
    ASSERT_EQ(SaveCompiledDoc(*doc, path.c_str()), 1);
    doc->Release();
    docs.push_back(
        CountedRef<SgmlDoc>::Adopt(OpenCompiledDoc(Context(), path.c_str(), 0, nullptr, nullptr)));
    ASSERT_TRUE(docs.back()) << i;
    texts.push_back(std::move(text));
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kDocs; ++i) EXPECT_TRUE(Text(*docs[i]) == texts[i]) << round << " " << i;
  }
}

// Written before section I ran to the end of the store, a file ends its text at the root's end:
// the prolog's instruction texts read as zeros, so neither the xml rule nor a DOCWEB holds.
TEST_F(VmbTest, AFileWrittenTheOldWayLoadsWithoutItsPrologInstructions) {
  struct Case {
    const char* text;
    bool (*holds)(SgmlDoc& doc);  // what the prolog instruction gives
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\"?><d>xy</d>", [](SgmlDoc& doc) { return doc.FoldNames() == 0; }},
      {"<?DOCWEB \"w.web\"><!DOCTYPE a [<!ELEMENT a - - ANY>]><a>xy</a>",
       [](SgmlDoc& doc) { return doc.Webs().FirstResource() != nullptr; }},
  };
  for (const Case& c : cases) {
    SgmlDoc* doc = Parse(c.text);
    VmbWriteHook hook;
    std::string bytes = Write(*doc, &hook);
    const size_t oldEnd = static_cast<size_t>(hook.offsets[8] + doc->Root()->End());
    doc->Release();
    ASSERT_GT(bytes.size(), oldEnd) << c.text;
    HostFile whole{bytes};
    CountedRef<SgmlDoc> loaded = Load(whole);
    ASSERT_TRUE(loaded) << c.text;
    EXPECT_TRUE(c.holds(*loaded)) << c.text;
    HostFile old{bytes.substr(0, oldEnd)};
    loaded = Load(old);
    ASSERT_TRUE(loaded) << c.text;
    EXPECT_FALSE(c.holds(*loaded)) << c.text;
    const std::string text = Text(*loaded);
    EXPECT_EQ(text.substr(0, 2), "xy") << c.text;
    EXPECT_EQ(text.substr(2), std::string(text.size() - 2, '\0')) << c.text;
  }
}

// Every prefix of the second golden and evenly spaced prefixes of two larger files are refused,
// a cut inside section I too.
TEST_F(VmbTest, PrefixesOfLargerFilesAreRefusedAndTheWholeLoads) {
  std::string many = "<!DOCTYPE a [<!ELEMENT a - - ANY><!ELEMENT b - - ANY>"
                     "<!ATTLIST b id ID #IMPLIED n CDATA #IMPLIED k (x|y) x>]><a>";
  for (int i = 0; i < 300; ++i) {
    std::string n = std::to_string(i);
    many += "<b id=i" + n + " n=\"v" + n + "\"" + (i % 3 ? "" : " k=y") + ">text " + n + "</b>\n";
  }
  many += "</a>";
  std::string rich =
      "<?STYLESPEC \"S\" \"s.ssh\"><!DOCTYPE a [<!ELEMENT a - - ANY><!ELEMENT b - - ANY>"
      "<!ATTLIST b id ID #IMPLIED k (x|y) x><!NOTATION n SYSTEM \"n\">"
      "<!ENTITY g SYSTEM \"g.gif\" NDATA n><!ENTITY t \"text\">]>"
      "<a><b id=i1 k=y>one&t;</b><?TAGLINK b \"T\"><b>two\ttab</b>&g;</a>";
  struct Case {
    const char* name;
    std::string bytes;
    int64_t sectionI;
    size_t step;
  };
  std::vector<Case> cases;
  cases.push_back({"stylespec golden", ReadFile(VM_FIXTURES_DIR "/sgml/vmb/stylespec/t.vmb"), 0, 1});
  for (const auto& [name, text] : {std::pair{"many elements", many}, std::pair{"rich", rich}}) {
    SgmlDoc* doc = Parse(text);
    VmbWriteHook hook;
    std::string bytes = Write(*doc, &hook);
    doc->Release();
    cases.push_back({name, bytes, hook.offsets[8], 0});
  }
  cases[0].sectionI = static_cast<int64_t>(cases[0].bytes.size()) - 23;  // "hi" and the PI's 21
  ASSERT_EQ(cases[0].bytes.size(), 81u);
  cases[1].step = static_cast<size_t>(cases[1].sectionI) / 200 + 1;
  cases[2].step = static_cast<size_t>(cases[2].sectionI) / 200 + 1;
  for (const Case& c : cases) {
    ASSERT_GT(c.sectionI, 0) << c.name;
    int refused = 0;
    for (size_t length = 0; length < static_cast<size_t>(c.sectionI); length += c.step) {
      engine_.ClearRecords();
      OwnerListItem* firstDoc = Context().GetDocLoader()->First();
      const int handles = Context().Handles().Count();
      HostFile file{c.bytes.substr(0, length)};
      EXPECT_FALSE(Load(file)) << c.name << " " << length;
      EXPECT_EQ(MessageCount(kMsgNotVmb), 1) << c.name << " " << length;
      EXPECT_EQ(file.lastCalls, 1) << c.name << " " << length;
      EXPECT_EQ(Context().GetDocLoader()->First(), firstDoc) << c.name << " " << length;
      EXPECT_EQ(Context().Handles().Count(), handles) << c.name << " " << length;
      ++refused;
    }
    EXPECT_GE(refused, c.step == 1 ? static_cast<int>(c.sectionI) : 150) << c.name;
    // One byte of text is not the text: refused in section I; the whole file loads.
    engine_.ClearRecords();
    HostFile cut{c.bytes.substr(0, static_cast<size_t>(c.sectionI) + 1)};
    EXPECT_FALSE(Load(cut)) << c.name;
    const auto& damage = Context().GetDocLoader()->LastVmbDamage();
    ASSERT_TRUE(damage) << c.name;
    EXPECT_EQ(damage->section, 'I') << c.name;
    HostFile whole{c.bytes};
    CountedRef<SgmlDoc> loaded = Load(whole);
    ASSERT_TRUE(loaded) << c.name;
    EXPECT_EQ(Text(*loaded).find('\0'), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace vm
