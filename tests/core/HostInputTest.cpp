// Entity input through the host: memory texts, read procedures, the answers to VM_EV_SDATA_FONT,
// VM_EV_OPEN_ENTITY and VM_EV_RESOLVE_PUBLIC_ID, remembered local copies and copies of entities
// that are not files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "context/HostContext.h"
#include "context/HostInStreams.h"
#include "context/LibraryGlobals.h"
#include "context/VirtualFileEntry.h"
#include "core/TempFileTable.h"
#include "sgml/parser/SdataFontRequest.h"
#include "sgml/resources/ExtId.h"
#include "support/FileSizeLimit.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// The end shows only after a read has gone past the last byte, so AtEnd is tested after each
// GetByte and the value of that last read is dropped. On a stream already at its end the result is
// empty.
std::string ReadAll(InStream& stream) {
  std::string text;
  for (int c = stream.GetByte(); !stream.AtEnd(); c = stream.GetByte()) {
    text += static_cast<char>(c);
  }
  return text;
}

// A file that cannot be opened and an empty file both give an empty string, so a caller that must
// tell them apart checks for existence separately.
std::string FileText(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    // The byte stays an int until it has been compared with EOF; as a char, a byte of 0xFF could
    // be taken for the end.
    for (int c; (c = fgetc(f)) != EOF;) text += static_cast<char>(c);
    fclose(f);
  }
  return text;
}

// A read procedure over a script of blocks; records its calls.
struct ProcScript {
  // Blocks are measured with strlen, so a block cannot hold a NUL byte.
  std::vector<const char*> blocks;  // none: answer null
  // When false, the flag stays as the reader set it, so the reader asks again after the last block
  // and gets null.
  bool lastClearsMore = true;
  // Index of the block reported with length -1. The default matches no block, since indexes start
  // at 0.
  int32_t negativeAt = -1;
  int fills = 0;
  int closes = 0;

  static const char* Proc(VmWord data, int32_t* length, int32_t* more) {
    auto* self = reinterpret_cast<ProcScript*>(data);
    // A null length marks the closing call. It is told apart before fills is raised, so the two
    // counts stay separate.
    if (!length) {
      ++self->closes;
      return nullptr;
    }
    int index = self->fills++;
    // Running past the script and meeting a null block give the same answer, with length and flag
    // left untouched. The call has been counted in fills by then.
    if (index >= static_cast<int>(self->blocks.size()) || !self->blocks[index]) return nullptr;
    *length = index == self->negativeAt ? -1 : static_cast<int32_t>(strlen(self->blocks[index]));
    if (index + 1 == static_cast<int>(self->blocks.size()) && self->lastClearsMore) *more = 0;
    return self->blocks[index];
  }
};

class HostInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Start();
    engine_.Listen(VM_EV_TEXT_RETURNED, 0);
  }
  // The table of temporary files is reached without a context, so it is emptied here to keep one
  // test's remembered names from answering in the next.
  void TearDown() override {
    LibraryTempFiles().RemoveAll();
    engine_.Stop();
  }
  HostContext& Host() { return *engine_.Context(); }
  std::string Scratch(const std::string& name, const std::string& content) {
    engine_.Scratch().WriteFile(name, content);
    return engine_.Scratch() / name;
  }
  // Counts the events recorded since the last ClearRecords, which table tests call at the start of
  // each pass.
  size_t Events(VmWord event) { return engine_.EventsOf(event).size(); }

  test::TestEngine engine_;
};

TEST_F(HostInputTest, AMemoryTextOpensWithoutAskingTheHost) {
  engine_.AddMemText("VM-TEXT:\\DOC1.RAM", "<doc>memory</doc>");
  engine_.Listen(VM_EV_OPEN_ENTITY, 0);
  auto stream = Host().OpenInput(nullptr, "VM-TEXT:\\DOC1.RAM");
  ASSERT_NE(stream, nullptr);
  EXPECT_NE(dynamic_cast<TextInStream*>(stream.get()), nullptr);
  EXPECT_EQ(ReadAll(*stream), "<doc>memory</doc>");
  EXPECT_EQ(Events(VM_EV_OPEN_ENTITY), 0u);
}

TEST_F(HostInputTest, ReadProcedureTable) {
  struct Case {
    const char* what;
    std::vector<const char*> blocks;
    bool lastClearsMore;
    int32_t negativeAt;
    const char* text;
    // Includes the call that ends the text. For {"ab"} with the flag left set, call 1 gives "ab"
    // and call 2 finds index 1 past the script and answers null, so 2.
    int fills;
  } cases[] = {
      {"two blocks, the last clears the flag", {"ab", "cd"}, true, -1, "abcd", 2},
      {"a block that clears the flag", {"abc"}, true, -1, "abc", 1},
      {"null at once", {nullptr}, false, -1, "", 1},
      {"a block, then null", {"ab"}, false, -1, "ab", 2},
      {"a negative length", {"ab", "cd"}, false, 1, "ab", 2},
  };
  for (const Case& c : cases) {
    // Only the first three members are given; fills and closes start at 0 for each case.
    ProcScript script{c.blocks, c.lastClearsMore, c.negativeAt};
    // The procedure gets the script's address as its data word, so the script must outlive the
    // stream. The inner block below ends the stream first.
    engine_.AddReadProc("VM-PROC:\\DOC1.RAM", &ProcScript::Proc,
                        reinterpret_cast<VmWord>(&script));
    {
      auto stream = Host().OpenInput(nullptr, "VM-PROC:\\DOC1.RAM");
      ASSERT_NE(dynamic_cast<ProcInStream*>(stream.get()), nullptr) << c.what;
      EXPECT_EQ(ReadAll(*stream), c.text) << c.what;
      // Reading again at the end gives nothing and must not call the procedure again; the check of
      // fills after the block would count such a call.
      EXPECT_EQ(ReadAll(*stream), "") << c.what;
      EXPECT_EQ(script.closes, 0) << c.what;
    }
    EXPECT_EQ(script.fills, c.fills) << c.what;
    // The single closing call comes from destroying the stream, not from reaching the end of the
    // text.
    EXPECT_EQ(script.closes, 1) << c.what;
    // Remove hands the entry back and the test deletes it, which frees the name for the next case.
    // 17 is the length of the name, the escaped backslash counting once.
    delete Host().ProcTexts().Remove("VM-PROC:\\DOC1.RAM", 17);
  }
}

TEST_F(HostInputTest, EventThreeAnswersTable) {
  std::string file = Scratch("answer.sgm", "<doc>file</doc>");
  static const char kText[] = "<doc>text</doc>";
  ProcScript script{{"<doc>proc</doc>"}};
  // The pair carries the procedure first and its data word second, both as plain words.
  VmProcPair pair{reinterpret_cast<VmWord>(&ProcScript::Proc), reinterpret_cast<VmWord>(&script)};
  struct Case {
    const char* what;
    VmWord answer;
    // The flags say how the answer is read: 4 a file path, 8 a procedure pair, neither of them the
    // text itself. Adding 2 makes the engine report the answer back through VM_EV_TEXT_RETURNED.
    int32_t flags;
    const char* text;
    // Counted after the whole text is read but before the stream goes. A host's text is still held
    // then, so 0, while a path or a pair has already been given back, so 1.
    size_t returnedWhileOpen;
    size_t returnedAfter;
  } cases[] = {
      {"text", reinterpret_cast<VmWord>(kText), 0, "<doc>text</doc>", 0, 0},
      {"text, the host's", reinterpret_cast<VmWord>(kText), 2, "<doc>text</doc>", 0, 1},
      {"file", reinterpret_cast<VmWord>(file.c_str()), 4, "<doc>file</doc>", 0, 0},
      {"file, the host's", reinterpret_cast<VmWord>(file.c_str()), 4 | 2, "<doc>file</doc>", 1, 1},
      {"procedure pair", reinterpret_cast<VmWord>(&pair), 8, "<doc>proc</doc>", 0, 0},
      {"procedure pair, the host's", reinterpret_cast<VmWord>(&pair), 8 | 2, "<doc>proc</doc>", 1,
       1},
  };
  for (const Case& c : cases) {
    // One script serves both pair cases. Without the reset the second would start at index 1, past
    // its only block, and read nothing.
    script.fills = 0;
    engine_.ClearRecords();
    engine_.Listen(VM_EV_OPEN_ENTITY, [&c](const test::RecordedEvent& e) -> VmWord {
      *reinterpret_cast<int32_t*>(e.b) = c.flags;
      return c.answer;
    });
    {
      auto stream = Host().OpenInput(nullptr, "entity.sgm");
      ASSERT_NE(stream, nullptr) << c.what;
      EXPECT_EQ(ReadAll(*stream), c.text) << c.what;
      EXPECT_EQ(Events(VM_EV_TEXT_RETURNED), c.returnedWhileOpen) << c.what;
    }
    EXPECT_EQ(Events(VM_EV_TEXT_RETURNED), c.returnedAfter) << c.what;
    if (c.returnedAfter) {
      // The event carries the same pointer the host answered with, so the host can tell which text
      // it gets back.
      EXPECT_EQ(engine_.EventsOf(VM_EV_TEXT_RETURNED)[0].a, c.answer) << c.what;
    }
  }
}

TEST_F(HostInputTest, AnswerZeroOpensTheFileItselfAndOnlyRegularFiles) {
  std::string file = Scratch("own.sgm", "own");
  engine_.Listen(VM_EV_OPEN_ENTITY, 0);
  auto stream = Host().OpenInput(nullptr, file.c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadAll(*stream), "own");
  std::string folder = engine_.Scratch() / "folder";
  std::filesystem::create_directories(folder);
  std::string fifo = engine_.Scratch() / "fifo";
  // Opening a FIFO for reading normally waits for a writer, and there is none here. The engine has
  // to turn it down without such an open, or the test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Host().OpenInput(nullptr, folder.c_str()), nullptr);
  EXPECT_EQ(Host().OpenInput(nullptr, fifo.c_str()), nullptr);
  // The same two paths now come from the host as file answers under another name, and they are
  // refused just as when asked for directly.
  for (const std::string& answer : {folder, fifo}) {
    engine_.Listen(VM_EV_OPEN_ENTITY, [&answer](const test::RecordedEvent& e) -> VmWord {
      *reinterpret_cast<int32_t*>(e.b) = 4;
      return reinterpret_cast<VmWord>(answer.c_str());
    });
    EXPECT_EQ(Host().OpenInput(nullptr, "named.sgm"), nullptr) << answer;
  }
}

TEST_F(HostInputTest, ARememberedFileSkipsEventThreeAndGoesWithItsEntry) {
  std::string file = Scratch("remembered.sgm", "kept");
  engine_.Listen(VM_EV_OPEN_ENTITY, [&file](const test::RecordedEvent& e) -> VmWord {
    *reinterpret_cast<int32_t*>(e.b) = 4 | 0x10;
    return reinterpret_cast<VmWord>(file.c_str());
  });
  EXPECT_EQ(ReadAll(*Host().OpenInput(nullptr, "doc.sgm")), "kept");
  // The flag 0x10 in the first answer made the engine remember the path under "doc.sgm", so this
  // open finds it there and the event count stays at 1.
  EXPECT_EQ(ReadAll(*Host().OpenInput(nullptr, "doc.sgm")), "kept");
  EXPECT_EQ(Events(VM_EV_OPEN_ENTITY), 1u);
  EXPECT_TRUE(std::filesystem::exists(file));
  // With the remembered entry already in the table, kMaxEntries more make one too many. The oldest
  // entry gives way and its file is deleted with it.
  for (int i = 0; i < TempFileTable::kMaxEntries; ++i) {
    LibraryTempFiles().Add(("other" + std::to_string(i)).c_str(),
                           Scratch("o" + std::to_string(i), "x").c_str());
  }
  EXPECT_FALSE(std::filesystem::exists(file));  // the 17th entry pushed it out
}

TEST_F(HostInputTest, ResolveEntityFileTable) {
  std::string existing = Scratch("existing.sgm", "on disk");
  engine_.AddMemText("doc.sgm", "memory bytes");
  engine_.AddMemText("nodot", "plain");
  engine_.AddMemText("a.d/x", "in a folder");
  // The last dot is followed by "\f", which is no usable extension, so the copy gets "tmp". In
  // "a.d/x" the dot belongs to the folder, with the same result.
  engine_.AddMemText("x.\\..\\..\\f", "escaping");
  engine_.Listen(VM_EV_OPEN_ENTITY, 0);
  std::string tempHome = Host().GetTempHome();
  struct Case {
    std::string system;
    const char* extension;  // none: the name itself; "": no file
    const char* bytes;
  } cases[] = {
      {"doc.sgm", "sgm", "memory bytes"}, {"nodot", "tmp", "plain"},
      {"a.d/x", "tmp", "in a folder"},    {"x.\\..\\..\\f", "tmp", "escaping"},
      {existing, nullptr, "on disk"},     {engine_.Scratch() / "missing.sgm", "", nullptr},
  };
  for (const Case& c : cases) {
    CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, c.system.c_str(), nullptr);
    // Memory texts are keyed by the name the engine sees: the identifier's path.
    std::string key = *id->GetPath();
    // Rows that expect a copy need their text under the identifier's path too, so it is fetched by
    // the system name and added again under that key.
    if (c.extension && *c.extension) {
      auto* entry =
          static_cast<MemTextEntry*>(Host().MemTexts().Find(c.system.data(), c.system.size()));
      engine_.AddMemText(key, entry->Text());
    }
    std::string buffer;
    int result = Host().ResolveEntityFile(id.Get(), buffer);
    // A file already on disk comes back under its own name, with no copy made.
    if (!c.extension) {
      EXPECT_EQ(result, 1) << c.system;
      EXPECT_EQ(buffer, c.system);
      continue;
    }
    if (!*c.extension) {
      EXPECT_EQ(result, 0) << c.system;
      EXPECT_EQ(LibraryTempFiles().Find(key.c_str()), nullptr);
      continue;
    }
    ASSERT_EQ(result, 1) << c.system;
    // The copy must lie directly in the temporary folder, whatever separators and ".." parts the
    // entity's name holds.
    EXPECT_EQ(std::filesystem::path(buffer).parent_path(), std::filesystem::path(tempHome))
        << c.system;
    EXPECT_EQ(std::filesystem::path(buffer).extension().string(), std::string(".") + c.extension)
        << c.system;
    EXPECT_EQ(FileText(buffer), c.bytes) << c.system;
    // The copy is remembered under the identifier's path, and the remembered name is the one
    // returned in the buffer.
    ASSERT_NE(LibraryTempFiles().Find(key.c_str()), nullptr);
    EXPECT_EQ(std::string(LibraryTempFiles().Find(key.c_str())), buffer);
  }
}

TEST_F(HostInputTest, ACopyThatCannotBeMadeGivesNothingAndLeavesNoFile) {
  CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, "doc.sgm", nullptr);
  std::string key = *id->GetPath();
  std::string big(20000, 'x');
  engine_.AddMemText(key, big.c_str());
  std::string tempHome = Host().GetTempHome();
  std::string buffer;
  {
    // The text has 20000 bytes and the limit is 100. The limit ends with this block, so the later
    // attempts can write in full.
    test::FileSizeLimit limit(100);  // the writes fail partway
    EXPECT_EQ(Host().ResolveEntityFile(id.Get(), buffer), 0);
  }
  EXPECT_EQ(LibraryTempFiles().Find(key.c_str()), nullptr);
  // The partly written file has to be removed as well as left out of the table.
  EXPECT_TRUE(std::filesystem::is_empty(tempHome));
  std::filesystem::rename(tempHome, tempHome + ".away");  // nowhere to create it
  EXPECT_EQ(Host().ResolveEntityFile(id.Get(), buffer), 0);
  std::filesystem::rename(tempHome + ".away", tempHome);
  EXPECT_EQ(LibraryTempFiles().Find(key.c_str()), nullptr);
  // The same request succeeds once the folder is back, so the two failures left nothing behind
  // that stands in its way.
  EXPECT_EQ(Host().ResolveEntityFile(id.Get(), buffer), 1);
  EXPECT_EQ(FileText(buffer), big);
}

TEST_F(HostInputTest, ResolvePublicIdCopiesTheAnswer) {
  static const char kPath[] = "dtd/book.dtd";
  for (int32_t flags : {0, 2}) {
    engine_.ClearRecords();
    engine_.Listen(VM_EV_RESOLVE_PUBLIC_ID, [flags](const test::RecordedEvent& e) -> VmWord {
      *reinterpret_cast<int32_t*>(e.b) = flags;
      return reinterpret_cast<VmWord>(kPath);
    });
    EXPECT_EQ(Host().ResolvePublicId("-//Acme//DTD Book//EN"), std::string(kPath));
    // Flag 2 marks the path as the host's, to be given back once. The result is compared after
    // that and still holds the path, being a copy.
    EXPECT_EQ(Events(VM_EV_TEXT_RETURNED), flags ? 1u : 0u);
  }
  engine_.Listen(VM_EV_RESOLVE_PUBLIC_ID, 0);
  // An answer of 0 gives no value at all, which differs from an empty path.
  EXPECT_EQ(Host().ResolvePublicId("-//Acme//DTD None//EN"), std::nullopt);
}

TEST_F(HostInputTest, SdataFontStyleTable) {
  static const char kAnswer[] = "answer";
  struct Case {
    // Bits 1 and 2 each set the weight to "b". For the slant, 0x18 gives "r", 0x08 alone "i" and
    // 0x04 "e". Style 0x1B is 0x18 + 3, so both change; with no bit set both keep their earlier
    // values.
    int32_t style;
    const char* weight;
    const char* slant;
  } cases[] = {{1, "b", "pre"},    {2, "b", "pre"},   {0x18, "pre", "r"}, {0x08, "pre", "i"},
               {0x04, "pre", "e"}, {0, "pre", "pre"}, {0x1B, "b", "r"}};
  for (const Case& c : cases) {
    engine_.ClearRecords();
    engine_.Listen(VM_EV_SDATA_FONT, [&c](const test::RecordedEvent& e) -> VmWord {
      auto* record = reinterpret_cast<VmSdataFontRecord*>(e.b);
      EXPECT_EQ(record->size, 100);
      // With no NUL in the field, the engine has to stop at 80 bytes by itself; reading on would
      // take in whatever follows the face.
      memset(record->face, 'F', sizeof(record->face));  // all 80 bytes, no NUL
      strcpy(record->secondName, "Second");
      record->code = 0x1A5;
      record->style = c.style;
      record->size = 1200;
      return reinterpret_cast<VmWord>(kAnswer);
    });
    SdataFontRequest request;
    request.weight = "pre";
    request.slant = "pre";
    EXPECT_EQ(Host().RequestSdataFont("ISOnum", &request), 1);
    EXPECT_EQ(request.weight, c.weight) << c.style;
    EXPECT_EQ(request.slant, c.slant) << c.style;
    EXPECT_EQ(request.face, std::string(80, 'F'));
    EXPECT_EQ(request.secondName, "Second");
    // Only the low byte of the code is kept: 0x1A5 becomes 0xA5.
    EXPECT_EQ(request.code, 0xA5);
    EXPECT_EQ(request.size, 1200);
    EXPECT_EQ(request.answer, "answer");
    // The answer is reported back once although the listener set no flag for it.
    EXPECT_EQ(Events(VM_EV_TEXT_RETURNED), 1u);
  }
  engine_.Listen(VM_EV_SDATA_FONT, 0);
  SdataFontRequest untouched;
  // When the host declines, the request keeps its defaults, among them the size of 100 that the
  // record showed the host above.
  EXPECT_EQ(Host().RequestSdataFont("ISOnum", &untouched), 0);
  EXPECT_EQ(untouched.size, 100);
  EXPECT_EQ(untouched.face, "");
}

}  // namespace
}  // namespace vm
