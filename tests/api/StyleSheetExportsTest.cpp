// The style-sheet and navigator family through its exports: associations in the ENTITYRC file
// and the loaded documents, handles, new files, saves and reloads, the navigator's scale and
// entries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "api/Vellumat.h"
#include "core/EngineMessages.h"
#include "style/StyleSheet.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"

namespace vm {
namespace {

using test::ReadWholeFile;

// These tests call the C exports for style sheets and navigators as a host would and compare the
// answers with what is on disk and with the objects behind the handles. The association test runs
// one set of steps over a table of function pointers, once for style sheets and once for
// navigators. The later tests load a file, change, save or reload it, then read it back. EntryLog
// turns the navigator's callback enumeration into a list of strings, so that whole navigators can
// be compared.
class StyleSheetExports : public test::ManualFixture {
 protected:
  // Adds up the comparisons over the messages recorded so far, so the count grows during a test: a
  // later check has to include the failures of the earlier steps.
  int MessagesNumbered(int number) {
    int count = 0;
    for (const auto& message : engine_.Messages()) count += message.number == number;
    return count;
  }
  // Goes behind the export to the object itself, for the name and the style lists that the tests
  // compare.
  StyleSheet* Sheet(VmWord hssh) { return Handles().LookupSshHandle(HandleFromWord(hssh)); }
};

// The association exports of one kind.
struct AssocFamily {
  const char* what;
  VmWord (*count)(VmHDoc);
  // Answers null for an index outside the list, on either side.
  const char* (*name)(VmHDoc, VmWord);
  char* (*file)(VmHDoc, VmWord, char*, VmWord);
  VmWord (*add)(const char*, const char*, const char*, VmWord);
  VmWord (*remove)(const char*, const char*, const char*);
  // The association the fixture's home already holds for the manual's type. It has index 0 in the
  // document's list, before whatever a test adds.
  const char* ownName;
  const char* ownFile;
  const char* keyword;
};

const AssocFamily kFamilies[] = {
    {"style sheets", VmGetDocSshCount, VmGetDocSshName, VmGetDocSshFile, VmAddSshAssoc,
     VmRemoveSshAssoc, "Screen", "manual.ssh", "STYLESPEC"},
    {"navigators", VmGetDocNavCount, VmGetDocNavName, VmGetDocNavFile, VmAddNavAssoc,
     VmRemoveNavAssoc, "Contents", "manual.nav", "NAVIGATOR"},
};

TEST_F(StyleSheetExports, AssociationsReachTheFileAndTheDocumentsOfTheType) {
  VmWord doc = LoadManual();
  ASSERT_NE(doc, 0);
  // Both rounds share one ENTITYRC file and one document, so a round has to remove what it added.
  // A "Print" or "Draft" left by the style sheets would be found by the navigators' searches.
  for (const AssocFamily& f : kFamilies) {
    SCOPED_TRACE(f.what);
    EXPECT_EQ(f.count(doc), 1);
    EXPECT_STREQ(f.name(doc, 0), f.ownName);
    EXPECT_EQ(f.name(doc, 1), nullptr);
    EXPECT_EQ(f.name(doc, -1), nullptr);
    char buffer[512];
    // The association names a relative file, and the answer is that name joined to the engine
    // home.
    EXPECT_STREQ(f.file(doc, 0, buffer, sizeof buffer), (Home() + f.ownFile).c_str());
    EXPECT_EQ(f.file(doc, 1, buffer, sizeof buffer), nullptr);

    // In front in the file, last in the document's list.
    EXPECT_EQ(f.add("-//TEST//DTD MANUAL//EN", "Print", "print.x", 1), 1);
    std::string rc = ReadWholeFile(Home() + "entityrc");
    ASSERT_NE(rc.find("\"Print\""), std::string::npos);
    // The quotes are part of the search text, so that a longer name or a file name containing the
    // same letters does not match.
    EXPECT_LT(rc.find("\"Print\""), rc.find(std::string("\"") + f.ownName + "\""));
    EXPECT_EQ(f.count(doc), 2);
    EXPECT_STREQ(f.name(doc, 1), "Print");
    EXPECT_STREQ(f.file(doc, 1, buffer, sizeof buffer), (Home() + "print.x").c_str());
    // The documents compare the identifier as given, byte for byte.
    EXPECT_EQ(f.add("-//Test//DTD Manual//EN", "Draft", "draft.x", 0), 1);
    // The line reaches the file although its identifier differs in case from the document's. The
    // document's own list does not take it, so the count stays at 2.
    EXPECT_NE(ReadWholeFile(Home() + "entityrc").find("\"Draft\""), std::string::npos);
    EXPECT_EQ(f.count(doc), 2);

    // The name is given in another case and the file as a full path, while the add used "Print"
    // and a relative name. Both still match, and one call takes the association from the file and
    // from the open document.
    EXPECT_EQ(f.remove("-//TEST//DTD MANUAL//EN", "print", (Home() + "print.x").c_str()), 1);
    EXPECT_EQ(f.count(doc), 1);
    EXPECT_STREQ(f.name(doc, 0), f.ownName);
    EXPECT_EQ(ReadWholeFile(Home() + "entityrc").find("\"Print\""), std::string::npos);
    EXPECT_EQ(f.remove("-//TEST//DTD MANUAL//EN", "Print", "print.x"), 0) << "gone already";
    EXPECT_EQ(f.remove("-//Test//DTD Manual//EN", "Draft", "draft.x"), 1);
  }
}

// The association follows the document type, not where the text came from: a name relative to
// the engine home and a memory text get the file's sheet, not one found beside the DTD.
TEST_F(StyleSheetExports, EveryWayOfReadingTheDocumentTakesTheAssociation) {
  const std::string text = ReadWholeFile(Home() + "manual.sgm");
  struct Case {
    const char* what;
    // The loads run while the array is filled, so both documents are open together before the
    // first check.
    VmWord doc;
  } cases[] = {
      {"a name in the home", VmLoadDoc("manual.sgm", nullptr, 0, nullptr, 0)},
      {"a memory text", VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.doc, 0);
    EXPECT_EQ(VmGetDocSshCount(c.doc), 1);
    EXPECT_STREQ(VmGetDocSshName(c.doc, 0), "Screen");
    char buffer[512];
    EXPECT_STREQ(VmGetDocSshFile(c.doc, 0, buffer, sizeof buffer), (Home() + "manual.ssh").c_str());
    EXPECT_EQ(VmGetDocSshName(c.doc, 1), nullptr);
  }
}

TEST_F(StyleSheetExports, OneSheetFileIsOneHandle) {
  VmWord doc = LoadManual();
  VmWord first = VmLoadDocSsh(doc, 0, nullptr, 0);
  ASSERT_NE(first, 0);
  EXPECT_EQ(VmGetHandleKind(first), VM_KIND_HSSH);
  EXPECT_EQ(VmLoadDocSsh(doc, 0, nullptr, 0), first);
  // A load by full path finds the sheet that was loaded through the association, so both routes
  // must lead to the same file identity.
  EXPECT_EQ(VmLoadSsh((Home() + "manual.ssh").c_str(), nullptr, nullptr, 0), first);
  // Three successful loads of the sheet, two by association and one by path, add one use apiece to
  // the same handle.
  EXPECT_EQ(VmGetLockCount(first), 3);
  EXPECT_EQ(VmLoadDocSsh(doc, 1, nullptr, 0), 0);
  VmWord nav = VmLoadDocNav(doc, 0, nullptr, 0);
  EXPECT_EQ(VmGetHandleKind(nav), VM_KIND_HNAV);
  EXPECT_EQ(VmLoadNav((Home() + "manual.nav").c_str(), nullptr, nullptr, 0), nav);
  // The identifier of the first load stays: the association's relative name, although the second
  // load gave the full path.
  EXPECT_STREQ(VmGetSystemId(nav), "manual.nav");
  EXPECT_EQ(VmLoadSsh((Home() + "missing.ssh").c_str(), nullptr, nullptr, 0), 0);
}

TEST_F(StyleSheetExports, NewFilesHoldExactlyTheEmptyDocument) {
  const std::string f = Home() + "new.ssh";
  // The name holds an ampersand and an apostrophe, because the file writes it between apostrophes.
  // They become &amp; and &q; there, and the loaded sheet must give the plain characters back.
  VmWord ssh = VmNewSsh(f.c_str(), nullptr, "A&B'C");
  ASSERT_NE(ssh, 0);
  EXPECT_EQ(ReadWholeFile(f),
            "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
            "\r\n<STYLESHEET NAME='A&amp;B&q;C'>\r\n</STYLESHEET>\r\n");
  EXPECT_STREQ(Sheet(ssh)->Name(), "A&B'C");
  const std::string g = Home() + "new.nav";
  // Without a name the start tag carries no NAME attribute.
  VmWord nav = VmNewNav(g.c_str(), nullptr, nullptr);
  ASSERT_NE(nav, 0);
  EXPECT_EQ(ReadWholeFile(g),
            "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\">\r\n"
            "<TOC-DEF>\r\n</TOC-DEF>\r\n");
}

// The loaded sheet's file stays as it is: a new file there would empty it under the sheet.
TEST_F(StyleSheetExports, ANewFileOverALoadedSheetIsRefusedAndAReloadKeepsIt) {
  const std::string file = Home() + "manual.ssh";
  const std::string old = ReadWholeFile(file);
  VmWord ssh = VmLoadSsh(file.c_str(), nullptr, nullptr, 0);
  // Shows that the style is there to begin with; otherwise the same check after the reload would
  // prove nothing.
  ASSERT_NE(Sheet(ssh)->FindStyleList("TITLE"), nullptr);
  EXPECT_EQ(VmNewSsh(file.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(MessagesNumbered(kMsgCantCreateFile), 1);
  EXPECT_EQ(ReadWholeFile(file), old);
  // The reload reads the file from disk again, so TITLE would be lost if the refused call had
  // emptied it.
  EXPECT_EQ(VmReloadSsh(ssh), 1);
  EXPECT_NE(Sheet(ssh)->FindStyleList("TITLE"), nullptr);
}

// The atomic save refuses a read-only target, also for root: nothing is loaded from a file that
// kept its old content, although a sheet of that file is cached.
TEST_F(StyleSheetExports, ANewFileThatCannotBeWrittenLoadsNothing) {
  const std::string file = Home() + "manual.ssh";
  VmWord ssh = VmLoadSsh(file.c_str(), nullptr, nullptr, 0);
  const std::string old = ReadWholeFile(file);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(VmNewSsh(file.c_str(), nullptr, "x"), 0);
  // A navigator may not replace the file either, although it is of another kind than the sheet
  // loaded from there.
  EXPECT_EQ(VmNewNav(file.c_str(), nullptr, "x"), 0);
  EXPECT_EQ(ReadWholeFile(file), old);
  // The one use is that of the load above: the failed calls added none to the cached sheet.
  EXPECT_EQ(VmGetLockCount(ssh), 1);
  EXPECT_EQ(VmNewSsh((Home() + "no-folder/new.ssh").c_str(), nullptr, nullptr), 0);
}

// Limits are brought into range and put in order: 2 and 300 come back as 6 and 128, and 40 and 20
// as 20 and 40. A limit of 0 stays 0, as the row with 0 and 20 shows.
TEST_F(StyleSheetExports, TheScaleIsClampedThenStoredSigned) {
  VmWord nav = VmLoadNav((Home() + "manual.nav").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(nav, 0);
  struct Case {
    VmWord scale, min, max;
    VmWord stored[3];
  } cases[] = {
      {100, 2, 300, {100, 6, 128}},
      {0, 40, 20, {0, 20, 40}},
      {0, 0, 20, {0, 0, 20}},
      {70000, 0, 0, {0, 0, 0}},  // not cut to 16 bits (4464): too large, so absent
      {5, 70000, -1, {5, 128, 0}},  // -1 is the largest unsigned: 128, then swapped
  };
  for (const Case& c : cases) {
    // Gives the rows different numbers in a failure report: the first is 100 * 1000 + 2 = 100002,
    // the last 5 * 1000 + 70000 = 75000.
    SCOPED_TRACE(c.scale * 1000 + c.min);
    EXPECT_EQ(VmSetNavScale(nav, c.scale, c.min, c.max), 1);
    // No row expects -1, so a value the call failed to write would show.
    VmWord got[3] = {-1, -1, -1};
    EXPECT_EQ(VmGetNavScale(nav, &got[0], &got[1], &got[2]), 1);
    EXPECT_EQ(std::vector<VmWord>(got, got + 3), std::vector<VmWord>(c.stored, c.stored + 3));
  }
  // 40000 would fit 16 unsigned bits but not 16 signed ones, which is the border this step tests.
  EXPECT_EQ(VmSetNavScale(nav, 40000, 0, 0), 1);
  VmWord scale = -1;
  VmGetNavScale(nav, &scale, nullptr, nullptr);
  EXPECT_EQ(scale, 0) << "above 32767 is absent";
  EXPECT_EQ(VmGetNavScale(nav, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(VmSetNavScale(12345, 1, 1, 1), 0);
}

struct EntryLog {
  std::vector<std::string> entries;
  // Compared with the index of the entry just recorded, which starts at 0, so -1 lets the walk run
  // to its end.
  int answerAt = -1;
  // The enumeration hands back the word it was given, and here that word is the address of the
  // log. Null texts are written as "-", so a missing qualifier can be told from an empty one.
  static VmWord Record(VmWord item, VmWord userData) {
    auto* self = reinterpret_cast<EntryLog*>(userData);
    const auto* record = reinterpret_cast<const VmNavEntryRecord*>(item);
    auto text = [](VmWord word) {
      return word ? std::string(reinterpret_cast<const char*>(word)) : std::string("-");
    };
    self->entries.push_back(text(record->body) + " " + text(record->qual) + " " +
                            text(record->titlePath) + " " + std::to_string(record->locate));
    // Any answer but 0 is meant to stop the walk. The size was raised by the push above, hence the
    // 1 taken off: after the second entry the index is 1.
    return static_cast<int>(self->entries.size()) - 1 == self->answerAt ? 5 : 0;
  }
  static std::vector<std::string> Of(VmWord nav) {
    EntryLog log;
    VmEnumNavEntries(nav, &Record, reinterpret_cast<VmWord>(&log));
    return log.entries;
  }
};

TEST_F(StyleSheetExports, EntriesAreWalkedInBucketOrderAndEdited) {
  VmWord nav = VmLoadNav((Home() + "manual.nav").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(nav, 0);
  // CHAPTER hashes to bucket 11 of 16, SECTION to 14: file order does not count.
  const std::vector<std::string> own = {"CHAPTER - TITLE 1", "SECTION - TITLE 0"};
  EXPECT_EQ(EntryLog::Of(nav), own);
  EntryLog stop;
  stop.answerAt = 1;
  // The callback's own answer comes back as the result of the enumeration.
  EXPECT_EQ(VmEnumNavEntries(nav, &EntryLog::Record, reinterpret_cast<VmWord>(&stop)), 5);

  EXPECT_EQ(VmAddNavEntry(nav, "STEP", nullptr, "TITLE", 1), 1);
  std::vector<std::string> withStep = EntryLog::Of(nav);
  // Looks for the entry anywhere in the list, since its place depends on the bucket its name
  // hashes to.
  EXPECT_EQ(std::count(withStep.begin(), withStep.end(), "STEP - TITLE 1"), 1);
  const std::string copy = Home() + "copy.nav";
  EXPECT_EQ(VmSaveNavAs(nav, copy.c_str()), 1);
  VmWord reloaded = VmLoadNav(copy.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(reloaded, nav);
  EXPECT_EQ(EntryLog::Of(reloaded), withStep);

  EXPECT_EQ(VmRemoveNavEntry(nav, "STEP", nullptr, "TITLE"), 1);
  EXPECT_EQ(VmRemoveNavEntry(nav, "STEP", nullptr, "TITLE"), 0);
  EXPECT_EQ(EntryLog::Of(nav), own);
  // manual.nav was never written, so the reload gives the original entries. Had the save under
  // another name moved the navigator to copy.nav, STEP would come back here.
  EXPECT_EQ(VmReloadNav(nav), 1);
  EXPECT_EQ(EntryLog::Of(nav), own);
}

TEST_F(StyleSheetExports, FailedSavesAnswerZeroAndKeepTheOldFile) {
  VmWord ssh = VmLoadSsh((Home() + "manual.ssh").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(ssh, 0);
  EXPECT_EQ(VmSaveSshAs(ssh, (Home() + "no-folder/out.ssh").c_str()), 0);
  EXPECT_EQ(MessagesNumbered(kMsgCantSaveStyleSheet), 1);

  const std::string old = ReadWholeFile(Home() + "manual.ssh");
  {
    // The sheet needs more than 16 bytes, so the writes fail part way. The block ends the limit
    // before the save to saved.ssh, which has to succeed.
    test::FileSizeLimit limit(16);
    EXPECT_EQ(VmSaveSsh(ssh), 0);
    EXPECT_EQ(VmSaveSshAs(ssh, (Home() + "manual.ssh").c_str()), 0);
  }
  EXPECT_EQ(ReadWholeFile(Home() + "manual.ssh"), old);
  // One from the missing folder and two from the saves under the size limit.
  EXPECT_EQ(MessagesNumbered(kMsgCantSaveStyleSheet), 3) << "one message each";
  EXPECT_EQ(VmSaveSshAs(ssh, (Home() + "saved.ssh").c_str()), 1);

  // A sheet from a memory text has no file: nothing to save or read again.
  VmWord text = VmLoadSshText(old.c_str(), nullptr, nullptr, nullptr, 0);
  ASSERT_NE(text, 0);
  EXPECT_EQ(VmSaveSsh(text), 0);
  EXPECT_EQ(MessagesNumbered(kMsgCantSaveStyleSheet), 4);
  EXPECT_EQ(VmReloadSsh(text), 0);
  EXPECT_EQ(VmReloadSsh(12345), 0);

  VmWord nav = VmLoadNav((Home() + "manual.nav").c_str(), nullptr, nullptr, 0);
  EXPECT_EQ(VmSaveNavAs(nav, (Home() + "no-folder/out.nav").c_str()), 0);
  // Navigators report under a number of their own, so the sheets' four messages do not count here.
  EXPECT_EQ(MessagesNumbered(kMsgCantSaveNavigator), 1);
}

}  // namespace
}  // namespace vm
