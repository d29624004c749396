// The compiled-document exports called in-process: saving and writing through a host procedure,
// opening from a file and through a read procedure, and the answers for what is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/CountedRef.h"
#include "core/EngineMessages.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "support/DocBuilder.h"
#include "support/ScratchDir.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// The title's text comes first, so a test can look for "Saved" where the text section starts.
// Entity e is declared but not referenced in the content; it is there for the entity procedures.
const char kSource[] =
    "<!DOCTYPE book [<!ELEMENT book - - (title, p+)><!ELEMENT (title|p) - O (#PCDATA)>"
    "<!ATTLIST p id ID #IMPLIED><!ENTITY e SYSTEM \"own.txt\">]>"
    "<book><title>Saved</title><p id=one>first<p>second</book>";

// A host file in memory: the bytes a write procedure was given, read back by a read procedure.
struct HostFile {
  std::string bytes;
  std::vector<std::pair<int32_t, int32_t>> writes;  // (offset, count)
  int lastReadCalls = 0;

  // Appends and only logs the offset, so bytes is an image of the file just as long as the writer
  // goes straight forward from 0.
  static void Write(VmWord data, int32_t offset, const void* buffer, int32_t count) {
    auto* self = reinterpret_cast<HostFile*>(data);
    self->writes.emplace_back(offset, count);
    self->bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
  }
  static int32_t Read(VmWord data, int32_t offset, void* buffer, int32_t count) {
    auto* self = reinterpret_cast<HostFile*>(data);
    // Offset -1 is the closing call: it asks for no bytes, and counting it shows when the engine
    // lets go of the source.
    if (offset == -1) {
      ++self->lastReadCalls;
      return 0;
    }
    // Testing for the end first keeps the subtraction below positive: with 10 bytes held, offset 8
    // and count 4 give min(4, 10 - 8) = 2.
    if (offset < 0 || static_cast<size_t>(offset) >= self->bytes.size()) return 0;
    int32_t n = std::min<int32_t>(count, static_cast<int32_t>(self->bytes.size()) - offset);
    std::memcpy(buffer, self->bytes.data() + offset, static_cast<size_t>(n));
    return n;
  }
  // The host word is the object's own address, so the object must stay in place for as long as a
  // document opened through Read may call back.
  VmWord Data() { return reinterpret_cast<VmWord>(this); }
};

// What an entity procedure saw while its HENT was lent, and the system identifier it gives back.
struct EntityHost : HostFile {
  VmWord hent = 0;
  VmWord kindDuringCall = 0;
  std::string name;
  std::string systemIdSeen;

  // The data word is the one Write gets, the address of the HostFile part. Taking it for an
  // EntityHost depends on HostFile being the only base and lying at the start of the object.
  static int32_t Answer(VmWord hent, const char* name, char* systemId, char*, VmWord data) {
    auto* self = reinterpret_cast<EntityHost*>(data);
    self->hent = hent;
    self->kindDuringCall = VmGetHandleKind(hent);
    self->name = name;
    // Read before systemId is filled in, so this is the identifier the entity had when it was
    // lent. A null is noted as text because a std::string cannot be built from a null pointer.
    const char* seen = VmGetSystemId(hent);
    self->systemIdSeen = seen ? seen : "<null>";
    std::strcpy(systemId, "moved.txt");
    return 1;
  }
};

// Starts each test with one parsed document registered under hdoc_ with a single lock. The tests
// save or write it, open the result under another handle and compare the two through Dump.
class CompiledDocExports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    source_ = engine_.Scratch().Path() + "/book.sgm";
    std::ofstream(source_, std::ios::binary) << kSource;
    CountedRef<ExtId> id = ExtId::Make(Context().GetCatalog(), nullptr, nullptr, source_.c_str(),
                                       nullptr, kExtDocType);
    CountedRef<SgmlDoc> parsed = Context().LoadDocument(id.Get());
    ASSERT_TRUE(parsed);
    // The local reference goes when SetUp returns, which leaves the document to its handle; one
    // unlock of hdoc_ is then enough to end that handle.
    hdoc_ = Handles().RegisterDoc(parsed.Get());
    ASSERT_NE(hdoc_, 0);
  }

  HostContext& Context() { return *engine_.Context(); }
  HandleRegistry& Handles() { return Context().Handles(); }
  // Gives a plain pointer that adds no use, so UseCount() can be read through it undisturbed. It
  // is good only while the handle is live.
  SgmlDoc* DocOf(VmWord handle) { return Handles().LookupDocHandle(HandleFromWord(handle)); }
  std::string Path(const char* name) { return engine_.Scratch().Path() + "/" + name; }
  // Tree, text and marks: what a compiled load must give back of the parsed document.
  static std::string Dump(SgmlDoc* doc) {
    return test::DumpTree(doc->Root()) + "\n" + test::DumpText(*doc) + "\n" + test::DumpMarks(*doc);
  }
  int MessageCount(int number) {
    const auto& messages = engine_.Messages();
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [number](const auto& m) { return m.number == number; }));
  }

  test::TestEngine engine_;
  std::string source_;
  VmWord hdoc_ = 0;
};

TEST_F(CompiledDocExports, ASavedFileOpensAsANewHandleOnTheSameDocument) {
  const std::string file = Path("book.vmb");
  ASSERT_EQ(VmSaveCompiledDoc(hdoc_, file.c_str()), 1);

  VmWord opened = VmOpenCompiledDoc(file.c_str(), 0, nullptr, nullptr);
  ASSERT_NE(opened, 0);
  EXPECT_NE(opened, hdoc_);
  EXPECT_EQ(VmGetHandleKind(opened), VM_KIND_HDOC);
  EXPECT_EQ(VmGetLockCount(opened), 1);
  SgmlDoc* loaded = DocOf(opened);
  EXPECT_EQ(loaded->UseCount(), 1u) << "the handle holds the only use: the load's went";
  EXPECT_EQ(Dump(loaded), Dump(DocOf(hdoc_)));
  EXPECT_STREQ(VmGetSystemId(opened), file.c_str()) << "named after the file when no name is given";

  // The second open adds a lock to the handle and no use to the document: the locks go from 1 to 2
  // while UseCount() stays 1.
  EXPECT_EQ(VmOpenCompiledDoc(file.c_str(), 0, nullptr, nullptr), opened)
      << "the same file again is the document already open";
  EXPECT_EQ(VmGetLockCount(opened), 2);
  EXPECT_EQ(loaded->UseCount(), 1u);
  EXPECT_EQ(VmUnlockHandle(opened), 1);
  EXPECT_EQ(VmUnlockHandle(opened), 0);
  EXPECT_EQ(MessageCount(kMsgNotVmb), 0);
}

TEST_F(CompiledDocExports, WhatAWriteProcedureGetsOpensThroughAReadProcedure) {
  EntityHost host;
  VmWord sections[9];
  // -1 is no offset in the file. A slot from the second on that the call left unwritten would
  // break the rising order checked below, for example 40 followed by -1.
  std::fill(std::begin(sections), std::end(sections), VmWord{-1});
  ASSERT_EQ(VmWriteCompiledDoc(hdoc_, host.Data(), sections, &HostFile::Write, &EntityHost::Answer),
            1);

  // The entity procedure saw a live HENT on the entity, which ended with the call.
  EXPECT_EQ(host.name, "e");
  EXPECT_EQ(host.kindDuringCall, VM_KIND_HENT);
  EXPECT_EQ(host.systemIdSeen, "own.txt");
  EXPECT_EQ(VmGetHandleKind(host.hent), 0);
  ASSERT_FALSE(host.writes.empty());
  EXPECT_EQ(host.writes.front().first, 0);
  // The nine section offsets rise through the bytes written, the last one at the text.
  for (int i = 1; i < 9; ++i) EXPECT_LT(sections[i - 1], sections[i]) << i;
  EXPECT_LT(sections[8], static_cast<VmWord>(host.bytes.size()));
  EXPECT_EQ(host.bytes.compare(static_cast<size_t>(sections[8]), 5, "Saved"), 0);

  VmWord opened = VmOpenCompiledDocProc(host.Data(), &HostFile::Read, 0, "book", nullptr);
  ASSERT_NE(opened, 0);
  EXPECT_EQ(VmGetLockCount(opened), 1);
  SgmlDoc* loaded = DocOf(opened);
  // The dumps agree although the entity's identifier was changed on the way out, so that change is
  // looked up on the entity itself.
  EXPECT_EQ(Dump(loaded), Dump(DocOf(hdoc_)));
  auto* entity = dynamic_cast<ExternalEntity*>(loaded->GeneralEntities().FindExact("e"));
  ASSERT_NE(entity, nullptr);
  EXPECT_STREQ(entity->GetSystemId(), "moved.txt") << "the procedure's identifier was written";

  EXPECT_EQ(host.lastReadCalls, 0) << "the loaded document still reads its pages";
  // This unlock has to come before host leaves scope, since the open document keeps its address
  // and reads from it.
  EXPECT_EQ(VmUnlockHandle(opened), 0);
  EXPECT_EQ(host.lastReadCalls, 1) << "the document went, and its source with it";
}

// An entity procedure that unlocks the document's last handle.
struct ReleasingHost : HostFile {
  VmWord hdoc = 0;
  static int32_t Answer(VmWord, const char*, char*, char*, VmWord data) {
    auto* self = reinterpret_cast<ReleasingHost*>(data);
    // The field is cleared before the unlock, so a second call cannot unlock the handle again, and
    // the test can tell from the 0 that the procedure ran.
    VmUnlockHandle(std::exchange(self->hdoc, 0));
    return 0;
  }
};

TEST_F(CompiledDocExports, AHostLettingGoOfTheDocumentMidWriteStillGetsTheWholeFile) {
  // The file to compare with has to be written first, because hdoc_ names nothing after the second
  // write. Its null entity procedure must give the same bytes as one that answers 0.
  HostFile whole;
  ASSERT_EQ(VmWriteCompiledDoc(hdoc_, whole.Data(), nullptr, &HostFile::Write, nullptr), 1);
  ReleasingHost host;
  host.hdoc = hdoc_;
  // The last handle goes in the middle of this call, so the writer needs a use of its own to reach
  // the end of the document.
  EXPECT_EQ(VmWriteCompiledDoc(hdoc_, host.Data(), nullptr, &HostFile::Write,
                               &ReleasingHost::Answer),
            1);
  EXPECT_EQ(host.hdoc, 0) << "the procedure ran";
  EXPECT_EQ(VmGetHandleKind(hdoc_), 0);
  EXPECT_EQ(host.bytes, whole.bytes);
}

TEST_F(CompiledDocExports, NoLiveDocumentHandleWritesNothing) {
  CountedRef<Notation> notation = MakeCounted<Notation>("gif");
  const VmWord hnot = Handles().RegisterNotation(notation.Get());
  // The wide word has the low 32 bits of a live handle, so a lookup that first cut it to 32 bits
  // would find the document: a handle of 5 comes in as 0x100000005. The HNOT is live but of
  // another kind.
  const struct {
    const char* what;
    VmWord handle;
  } cases[] = {
      {"no handle", 0},
      {"a number never given", 0x7777},
      {"an HNOT", hnot},
      {"a live HDOC's number above 32 bits", hdoc_ + (VmWord{1} << 32)},
      {"a negative word", -hdoc_},
  };
  const std::string file = Path("never.vmb");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VmSaveCompiledDoc(c.handle, file.c_str()), 0);
    HostFile host;
    VmWord sections[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(VmWriteCompiledDoc(c.handle, host.Data(), sections, &HostFile::Write, nullptr), 0);
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(sections[0], 7);
  }
  EXPECT_FALSE(std::filesystem::exists(file));

  // A handle whose last lock went names nothing, though its number once named the document.
  EXPECT_EQ(VmUnlockHandle(hdoc_), 0);
  EXPECT_EQ(VmSaveCompiledDoc(hdoc_, file.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(VmUnlockHandle(hnot), 0);
}

TEST_F(CompiledDocExports, AnOpenThatFindsNoCompiledDocumentAnswersNoHandle) {
  const std::string file = Path("book.vmb");
  ASSERT_EQ(VmSaveCompiledDoc(hdoc_, file.c_str()), 1);
  HostFile notCompiled;
  notCompiled.bytes = kSource;
  // Cut at its middle and one byte short of its end: the text is not all there.
  const std::string bytes = test::ReadWholeFile(file);
  const std::string half = Path("half.vmb");
  const std::string short1 = Path("short.vmb");
  std::ofstream(half, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(short1, std::ios::binary) << bytes.substr(0, bytes.size() - 1);
  HostFile cut;
  cut.bytes = bytes.substr(0, bytes.size() - 1);
  // Taken before the table below, because its opens run while the table is being built, in the
  // order written.
  const int handlesBefore = Handles().Count();
  const struct {
    const char* what;
    VmWord answer;
    // How many kMsgNotVmb messages this open adds: 1 where there were bytes that do not make a
    // whole compiled document, 0 where an argument was refused or there was nothing to read.
    int messages24;
  } cases[] = {
      {"a missing file", VmOpenCompiledDoc(Path("missing.vmb").c_str(), 0, nullptr, nullptr), 0},
      {"no file name", VmOpenCompiledDoc(nullptr, 0, nullptr, nullptr), 0},
      {"a start offset below 0", VmOpenCompiledDoc(file.c_str(), -1, "b1", nullptr), 0},
      {"a start offset past 32 bits",
       VmOpenCompiledDoc(file.c_str(), VmWord{1} << 32, "b2", nullptr), 0},
      {"the SGML source", VmOpenCompiledDoc(source_.c_str(), 0, "b3", nullptr), 1},
      {"no read procedure", VmOpenCompiledDocProc(0, nullptr, 0, "b4", nullptr), 0},
      {"a read procedure giving the source",
       VmOpenCompiledDocProc(notCompiled.Data(), &HostFile::Read, 0, "b5", nullptr), 1},
      {"half the file", VmOpenCompiledDoc(half.c_str(), 0, nullptr, nullptr), 1},
      {"one byte short", VmOpenCompiledDoc(short1.c_str(), 0, nullptr, nullptr), 1},
      {"a read procedure one byte short",
       VmOpenCompiledDocProc(cut.Data(), &HostFile::Read, 0, "b6", nullptr), 1},
  };
  int messages = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.answer, 0);
    messages += c.messages24;
  }
  // The rows add up to 5: the source and the file cut by one byte, each through both ways of
  // opening, and the half file.
  EXPECT_EQ(MessageCount(kMsgNotVmb), messages);
  EXPECT_EQ(Handles().Count(), handlesBefore);
  EXPECT_EQ(notCompiled.lastReadCalls, 1) << "the refused source went at once";
}

}  // namespace
}  // namespace vm
