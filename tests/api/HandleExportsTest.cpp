// The handle family through the exports: locks, kinds, identifiers, equality and the removal
// of a document's handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/DocSelSet.h"
#include "context/DocTagSet.h"
#include "context/HandleRegistry.h"
#include "context/HandleSnapshot.h"
#include "context/HostContext.h"
#include "core/CountedRef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/DtdSnapshot.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "style/StyleSheet.h"
#include "support/FakeWorld.h"
#include "support/HandleTestAccess.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Puts documents, tags, notations and other objects into an engine's handle registry, then checks
// what the Vm calls report about the numbers it gave out. The tests on this fixture get a fresh
// engine and two loaded documents each; they register through Handles() and mostly look at the
// result through the public calls. Use counts read before and after show when an entry takes and
// returns its hold on an object. The ResourceLog tests start their own engine, leave handles
// registered and read vmres.log, which has to come after Stop().
class HandleExports : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine has to run first, as the next line needs its context. A failed assertion here
    // ends SetUp with both document pointers still null, and the test body is then not run.
    ASSERT_NE(engine_.Start(), 0);
    world_.Install(*engine_.Context());
    doc_ = world_.NewDoc("D", "<D><E>one</E><F>two</F></D>");
    other_ = world_.NewDoc("O", "<O>other</O>");
  }
  HandleRegistry& Handles() { return engine_.Context()->Handles(); }
  // A notation with the identifiers given (null: none).
  CountedRef<Notation> MakeNotation(const char* name, const char* publicId,
                                    const char* systemId) {
    // A null public identifier skips its setter, while a null system identifier is passed on to
    // SetSystemId as it is.
    auto notation = MakeCounted<Notation>(name);
    if (publicId) notation->SetPublicId(publicId);
    notation->SetSystemId(systemId);
    return notation;
  }

  // Declared before engine_ and so destroyed after it: members go in reverse order, and the world
  // installed in the context outlives the engine.
  test::FakeWorld world_;
  test::TestEngine engine_;
  // Plain pointers that take no use themselves. Tests compare a document's use count with one read
  // at their start instead of assuming a fixed number.
  SgmlDoc* doc_ = nullptr;
  SgmlDoc* other_ = nullptr;
};

TEST_F(HandleExports, RegisteringADocumentTwiceGivesOneHandleWithTwoLocks) {
  const uint32_t uses = doc_->UseCount();
  uint32_t hdoc = Handles().RegisterDoc(doc_);
  EXPECT_EQ(hdoc, 2u) << "the first handle of an engine run is 2";
  EXPECT_EQ(Handles().RegisterDoc(doc_), hdoc);
  EXPECT_EQ(VmGetLockCount(hdoc), 2);
  EXPECT_EQ(doc_->UseCount(), uses + 1) << "the entry holds one use";
  EXPECT_EQ(VmGetHandleKind(hdoc), VM_KIND_HDOC);
  // An unlock answers the locks left, so 2 becomes 1 and then 0, which ends the entry. 0xFFFF is
  // the answer when the number names no entry, as on the third call here and for handle 0 below.
  EXPECT_EQ(VmUnlockHandle(hdoc), 1);
  EXPECT_EQ(VmUnlockHandle(hdoc), 0);
  EXPECT_EQ(VmUnlockHandle(hdoc), 0xFFFF);
  EXPECT_EQ(VmGetHandleKind(hdoc), 0);
  EXPECT_EQ(doc_->UseCount(), uses) << "the last unlock gives the use back";
  EXPECT_EQ(VmUnlockHandle(0), 0xFFFF);
}

TEST_F(HandleExports, ACountAtTheLimitTakesNoMoreLocks) {
  uint32_t hdoc = Handles().RegisterDoc(doc_);
  // The registration took the first lock, so i = 1 expects 2 and the last round, i = 65534,
  // expects 65535.
  for (int i = 1; i < 65535; ++i) ASSERT_EQ(VmLockHandle(hdoc), i + 1);
  // A lock that succeeds answers the new count, which is at least 1, so 0 can stand for a refusal.
  EXPECT_EQ(VmLockHandle(hdoc), 0) << "the lock was not taken";
  EXPECT_EQ(VmGetLockCount(hdoc), 65535);
  EXPECT_EQ(Handles().RegisterDoc(doc_), 0u) << "nor by a registration";
  EXPECT_EQ(VmGetLockCount(hdoc), 65535);
}

TEST_F(HandleExports, AWordAbove32BitsIsNoHandle) {
  uint32_t hdoc = Handles().RegisterDoc(doc_);
  ASSERT_EQ(hdoc, 2u);
  // Cut to 32 bits, the first and third words would both read as 2: the third is
  // 0x8000000000000002 in two's complement. The second is handle 2 with its sign turned. The full
  // word has to be checked before it is narrowed.
  const VmWord aliases[] = {VmWord{0x100000002}, VmWord{-2}, VmWord{-0x7FFFFFFFFFFFFFFE}};
  for (VmWord word : aliases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(VmLockHandle(word), 0);
    EXPECT_EQ(VmGetHandleKind(word), 0);
    EXPECT_EQ(VmUnlockHandle(word), 0xFFFF);
  }
  EXPECT_EQ(VmGetLockCount(hdoc), 1) << "handle 2 is left alone";
}

TEST_F(HandleExports, ANotationReportsItsOwnIdentifiersButNoStorage) {
  auto notation = MakeNotation("GIF", "-//API//NOTATION GIF//EN", "gif.exe");
  uint32_t hnot = Handles().RegisterNotation(notation.Get());
  EXPECT_EQ(VmGetHandleKind(hnot), VM_KIND_HNOT);
  EXPECT_STREQ(VmGetPublicId(hnot), "-//API//NOTATION GIF//EN");
  EXPECT_STREQ(VmGetSystemId(hnot), "gif.exe");
  // Filled beforehand so that a write by the failing call would show; a null answer alone would
  // not prove the buffer was left as it was.
  char buffer[64] = "untouched";
  EXPECT_EQ(VmGetStorageName(hnot, buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "untouched");
  // One use is the local pointer's, the other the entry's.
  EXPECT_EQ(notation->UseCount(), 2u);
  EXPECT_EQ(VmUnlockHandle(hnot), 0);
  EXPECT_EQ(notation->UseCount(), 1u);
}

// An entry holds one use (or, for a style sheet, one handle reference) however many locks it
// carries, gives it back at the last unlock, and reports the identifier its object came from.
TEST_F(HandleExports, AnEntryHoldsItsObjectOnceWhateverItsLocks) {
  auto dtd = MakeCounted<Dtd>();
  auto source = MakeCounted<SgmlDoc>();
  CountedRef<ExtId> dtdId = ExtId::Make(nullptr, nullptr, "hdtd", "hdtd.sgm", nullptr);
  auto snapshot = MakeCounted<DtdSnapshot>(dtdId.Get(), *dtd, *source);
  CountedRef<ExtId> sheetId = ExtId::Make(nullptr, nullptr, "ssh", "book.ssh", nullptr);
  auto sheet = MakeCounted<StyleSheet>(sheetId.Get());
  auto notation = MakeNotation("GIF", nullptr, "gif.exe");
  // Registration and count are callables because both run more than once per row. The style sheet
  // is measured by Users(), the other two by UseCount().
  struct {
    const char* what;
    std::function<uint32_t()> registerIt;
    std::function<uint32_t()> held;
    VmWord kind;
    const char* systemId;
  } cases[] = {
      {"HDTD", [&] { return Handles().RegisterDtd(snapshot.Get()); },
       [&] { return snapshot->UseCount(); }, VM_KIND_HDTD, "hdtd.sgm"},
      {"HSSH", [&] { return Handles().RegisterSsh(sheet.Get()); },
       [&] { return sheet->Users(); }, VM_KIND_HSSH, "book.ssh"},
      {"HNOT", [&] { return Handles().RegisterNotation(notation.Get()); },
       [&] { return notation->UseCount(); }, VM_KIND_HNOT, "gif.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t before = c.held();
    // Two registrations and one explicit lock make three locks on one handle, yet the held count
    // may rise only from before to before + 1. The three unlocks then answer 2, 1 and 0, and the
    // count is back at before.
    uint32_t handle = c.registerIt();
    EXPECT_EQ(c.registerIt(), handle);
    EXPECT_EQ(VmLockHandle(handle), 3);
    EXPECT_EQ(c.held(), before + 1);
    EXPECT_EQ(VmGetHandleKind(handle), c.kind);
    EXPECT_STREQ(VmGetSystemId(handle), c.systemId);
    for (VmWord left : {2, 1, 0}) EXPECT_EQ(VmUnlockHandle(handle), left);
    EXPECT_EQ(c.held(), before);
  }
}

TEST_F(HandleExports, EqualityFollowsTheKindsRules) {
  ElemNode* e = doc_->Root()->FirstChild();
  ElemNode* f = e->NextSibling();
  // The notations differ in name except for the tiff pair, so a match in the other rows cannot
  // come from the name. A and B agree on the public identifier alone: B also has a system
  // identifier, which must not spoil the match.
  auto withPublic = MakeNotation("A", "-//API//NOTATION X//EN", nullptr);
  auto samePublic = MakeNotation("B", "-//API//NOTATION X//EN", "other");
  auto systemOnly = MakeNotation("C", nullptr, "Viewer.EXE");
  auto systemCase = MakeNotation("D", nullptr, "viewer.exe");
  // With neither identifier set, only the name is left to compare, and its case does not count.
  auto nameOnly = MakeNotation("tiff", nullptr, nullptr);
  auto nameCase = MakeNotation("TIFF", nullptr, nullptr);
  auto publicOther = MakeNotation("E", "-//API//NOTATION Y//EN", nullptr);
  auto plain = MakeNotation("F", nullptr, nullptr);

  uint32_t hdoc = Handles().RegisterDoc(doc_);
  struct {
    const char* what;
    VmWord first;
    VmWord second;
    VmWord answer;
  } cases[] = {
      {"the same HDOC twice", hdoc, hdoc, 1},
      {"HDOC against HNOT", hdoc, Handles().RegisterNotation(withPublic.Get()), 0},
      {"HNOTs with equal public identifiers", Handles().RegisterNotation(withPublic.Get()),
       Handles().RegisterNotation(samePublic.Get()), 1},
      {"HNOTs whose system identifiers differ in case",
       Handles().RegisterNotation(systemOnly.Get()), Handles().RegisterNotation(systemCase.Get()),
       1},
      {"HNOTs with names differing in case", Handles().RegisterNotation(nameOnly.Get()),
       Handles().RegisterNotation(nameCase.Get()), 1},
      {"a public identifier against none", Handles().RegisterNotation(publicOther.Get()),
       Handles().RegisterNotation(plain.Get()), 0},
      {"two HTAGs on one element", Handles().RegisterTag(doc_, e), Handles().RegisterTag(doc_, e),
       1},
      {"HTAGs on different elements", Handles().RegisterTag(doc_, e),
       Handles().RegisterTag(doc_, f), 0},
  };
  // All handles were registered while the table was built, so every one is live when the
  // comparisons run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VmHandlesEqual(c.first, c.second), c.answer);
  }
}

// Every entry that stands on the document goes, locked or not, the sets among them.
TEST_F(HandleExports, RemovingADocumentsHandlesKeepsAnotherDocuments) {
  const uint32_t uses = doc_->UseCount();
  uint32_t hdoc = Handles().RegisterDoc(doc_);
  VmLockHandle(hdoc);
  uint32_t tag = Handles().RegisterTag(doc_, doc_->Root());
  VmLockHandle(tag);
  // A tag without an element still belongs to its document and has to go with it.
  uint32_t tag2 = Handles().RegisterTag(doc_, nullptr);
  // The set is moved into the registry, which owns it from here on; the test keeps only the
  // number.
  uint32_t tagSet = Handles().RegisterTagSet(std::make_unique<DocTagSet>(doc_));
  VmLockHandle(tagSet);
  uint32_t selSet = Handles().RegisterSelSet(std::make_unique<DocSelSet>(doc_));
  uint32_t otherDoc = Handles().RegisterDoc(other_);
  uint32_t otherTag = Handles().RegisterTag(other_, nullptr);
  uint32_t otherSet = Handles().RegisterSelSet(std::make_unique<DocSelSet>(other_));
  Handles().RemoveDocumentHandles(doc_);
  for (uint32_t gone : {hdoc, tag, tag2, tagSet, selSet}) EXPECT_EQ(VmGetHandleKind(gone), 0);
  EXPECT_EQ(doc_->UseCount(), uses) << "the HDOC gave its use back";
  EXPECT_EQ(VmGetHandleKind(otherDoc), VM_KIND_HDOC);
  EXPECT_EQ(VmGetHandleKind(otherTag), VM_KIND_HTAG);
  EXPECT_EQ(VmGetHandleKind(otherSet), VM_KIND_HSELSET);
  // Exactly the other document's HDOC, tag and selection set remain.
  EXPECT_EQ(Handles().Count(), 3);
}

// A walk's procedure may end a handle still to come (unlocking it, unloading what it names): the
// walk skips that one and hands the rest.
TEST_F(HandleExports, AWalkSkipsAHandleEndedDuringItAndHandsTheRest) {
  SgmlDoc* third = world_.NewDoc("T", "<T>third</T>");
  HandleSnapshot walk(Handles());
  // Each document is registered once and so carries a single lock, which lets one unlock inside
  // the walk end its handle.
  const uint32_t handles[] = {Handles().RegisterDoc(doc_), Handles().RegisterDoc(other_),
                              Handles().RegisterDoc(third)};
  for (uint32_t handle : handles) walk.Add(handle);
  std::vector<SgmlDoc*> handed;
  // The procedure answers 0 each time and the walk is expected to go on. During the first call the
  // second handle ends, so the documents handed over are doc_ and then third.
  EXPECT_EQ(walk.Walk<SgmlDoc>(HandleKind::kDoc, [&](uint32_t handle, SgmlDoc* document) -> VmWord {
    handed.push_back(document);
    if (handle == handles[0]) {
      EXPECT_EQ(VmUnlockHandle(handles[1]), 0);
    }
    return 0;
  }), 0);
  EXPECT_EQ(handed, (std::vector<SgmlDoc*>{doc_, third}));
}

// Binary mode keeps each \r\n as written, so line ends can be compared too. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The log of handles left at the stop: its bytes, in walk order (the hash puts handle 3 in
// bucket 5 before handle 2 in bucket 15), in text mode.
TEST(ResourceLog, ListsTheHandlesLeftAtTheStop) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  std::string file = engine.Scratch() / "book.sgm";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before its identifier is resolved.
  std::ofstream(file) << "<book></book>";
  CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, file.c_str(), nullptr);
  ASSERT_TRUE(id->GetPath().has_value());
  auto doc = MakeCounted<SgmlDoc>(id.Get());
  auto notation = MakeCounted<Notation>("GIF");
  notation->SetPublicId("-//API//NOTATION GIF//EN");
  HandleRegistry& handles = engine.Context()->Handles();
  // The numbers are asserted because the order of the log's lines depends on them.
  ASSERT_EQ(handles.RegisterDoc(doc.Get()), 2u);
  ASSERT_EQ(handles.RegisterNotation(notation.Get()), 3u);
  engine.Stop();
  // The document's entry is followed by an indented line with its path, while the notation gives
  // just its kind although it has a public identifier.
  EXPECT_EQ(ReadBytes(engine.Prog() + "vmres.log"),
            "Unlocked Objects\r\n\r\nHNOT\r\nHDOC\r\n\tSYSTEM " + *id->GetPath() +
                "\r\n\r\n");
  EXPECT_EQ(doc->UseCount(), 1u) << "the entry gave its use back";
}

TEST(ResourceLog, ReplacesALinkPlantedAtItsName) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  std::string target = engine.Scratch() / "precious.txt";
  std::ofstream(target) << "keep me";
  std::filesystem::create_symlink(target, engine.Prog() + "vmres.log");
  // The entry refers to this local by address, so it has to live until Stop() has run.
  int object = 0;
  HandleRegistryTestAccess::RegisterPlain(engine.Context()->Handles(), &object, HandleKind::kAnchor);
  engine.Stop();
  // The name must now hold a regular file with the log in it, and the file the link pointed to
  // must keep its text.
  EXPECT_FALSE(std::filesystem::is_symlink(engine.Prog() + "vmres.log"));
  EXPECT_EQ(ReadBytes(engine.Prog() + "vmres.log"), "Unlocked Objects\r\n\r\nHANCHOR\r\n");
  EXPECT_EQ(ReadBytes(target), "keep me");
}

// The log is of what the host left at the stop, written once: a handle the host registers later
// in the stop (from the message of the web save that failed, after the handles went) neither
// writes it again nor takes the first one's place in it.
TEST(ResourceLog, IsWrittenOnceWhatTheStopRegistersAfterwards) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  const std::string home = engine.Scratch() / "";
  std::ofstream(home + "left.sgm") << "<!DOCTYPE D [<!ELEMENT D - - ANY>]><D>left</D>";
  std::ofstream(home + "late.sgm") << "<!DOCTYPE D [<!ELEMENT D - - ANY>]><D>late</D>";
  ASSERT_NE(VmLoadDoc((home + "left.sgm").c_str(), nullptr, 0, nullptr, 0), 0);
  const std::string file = home + "w.web";
  const VmWord web = VmNewWeb(file.c_str(), nullptr, "w");
  ASSERT_NE(web, 0);
  // The rename inside an edit leaves the web with a change to save at the stop.
  ASSERT_EQ(VmBeginWebEdit(web), 1);
  ASSERT_EQ(VmSetWebName(web, "changed"), 1);
  // A directory in place of the web's file makes that save fail, which brings the message the
  // listener below waits for.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  // -1 means the listener never loaded the document and 0 that the load failed; the two assertions
  // after the stop tell these apart.
  VmWord late = -1;
  engine.Listen(VM_EV_LOCKED_OBJECTS, 1);
  engine.Listen(VM_EV_MESSAGE, [&](const test::RecordedEvent& event) -> VmWord {
    // The test on late allows one load only, even if the message comes again.
    if (event.a == 40 && late == -1) late = VmLoadDoc((home + "late.sgm").c_str(), nullptr, 0, nullptr, 0);
    return 0;
  });
  engine.Stop();
  ASSERT_NE(late, -1) << "the web's save did not fail at the stop";
  ASSERT_NE(late, 0);
  const std::string log = ReadBytes(engine.Prog() + "vmres.log");
  EXPECT_NE(log.find("left.sgm"), std::string::npos) << log;
  EXPECT_EQ(log.find("late.sgm"), std::string::npos) << log;
}

}  // namespace
}  // namespace vm
