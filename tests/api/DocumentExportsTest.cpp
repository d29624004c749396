// The document family through its exports: virtual names, repeated and nested loads, read
// procedures, DTD snapshots, the readers, element-type records, merging, closing views and
// unloading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "api/Vellumat.h"
#include "context/DocCache.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "support/DocBuilder.h"
#include "support/FakeWorld.h"
#include "support/ScratchDir.h"
#include "web/TagCursor.h"

namespace vm {
namespace {

using test::ManualFixture;

// Adds one to the caller's int at each call; the answer 1 lets the parse go on, where a 0 would
// stop it.
int CountProgress(const VmParseRecord*, VmWord userData) {
  ++*reinterpret_cast<int*>(userData);
  return 1;
}

int StopAtOnce(const VmParseRecord*, VmWord) { return 0; }

// A read procedure handing out a text in blocks of a given size, logging each call: "read" for
// a call with addresses, "close" for the closing (data, null, null) call.
struct BlockReader {
  BlockReader(std::string text, size_t block, bool leaveMoreSet = false)
      : text(std::move(text)), block(block), leaveMoreSet(leaveMoreSet) {}

  std::string text;
  size_t block;
  bool leaveMoreSet;  // never clears the more-flag: the null answer ends the input
  size_t at = 0;
  std::vector<std::string> calls;

  // The blocks point straight into text, so the reader and its text must stay as they are while a
  // load runs.
  static const char* Read(VmWord data, int32_t* length, int32_t* more) {
    auto* self = reinterpret_cast<BlockReader*>(data);
    // A closing call has both addresses null. One with only the length null is logged as "close?",
    // which no expected list contains, so a test that compares the log fails on it.
    if (!length) {
      self->calls.push_back(more ? "close?" : "close");
      return nullptr;
    }
    self->calls.push_back("read");
    // Null once the whole text has been handed out; for an empty text that is already the answer
    // to the first read.
    if (self->at >= self->text.size()) return nullptr;
    size_t count = std::min(self->block, self->text.size() - self->at);
    const char* piece = self->text.data() + self->at;
    self->at += count;
    *length = static_cast<int32_t>(count);
    // Unless leaveMoreSet is on, the flag goes to 0 together with the last block, so the end is
    // known without another read. An 11-character text in blocks of 7 goes out as 7 and 4, and the
    // second call clears the flag.
    if (!self->leaveMoreSet && self->at == self->text.size()) *more = 0;
    return piece;
  }
};

std::string DocText(VmWord hdoc) {
  // One more than the length, for the terminator VmGetDocText writes; pop_back takes it off again
  // so that the string compares equal to plain text.
  std::string text(static_cast<size_t>(VmGetDocLength(hdoc)) + 1, '\0');
  if (!VmGetDocText(hdoc, 0, VmGetDocLength(hdoc), text.data())) return "<none>";
  text.pop_back();
  return text;
}

// The element-type names and attribute counts an enumeration hands out, in order.
struct TypeLog {
  std::vector<std::string> names;
  // Copies of the structs alone: the addresses in them are good only during the call, so after the
  // walk just plain values such as count may be read. That is also why the names are copied into
  // strings.
  std::vector<VmElementTypeRecord> records;
  VmWord answerAt = -1;  // the call (from 0) that answers 5
  VmWord unlock = 0;     // a handle unlocked at the first call

  static VmWord Record(VmWord item, VmWord userData) {
    auto* self = reinterpret_cast<TypeLog*>(userData);
    const auto* record = reinterpret_cast<const VmElementTypeRecord*>(item);
    self->names.push_back(reinterpret_cast<const char*>(record->name));
    self->records.push_back(*record);
    if (self->unlock) {
      VmUnlockHandle(self->unlock);
      // Cleared so that later calls of the same walk do not unlock the handle again.
      self->unlock = 0;
    }
    // The index of this call is the number of names less one. With answerAt 1 the second call has
    // 2 names, 2 - 1 matches, and the 5 ends the walk; a 0 lets it go on. The default of -1
    // matches no call.
    return static_cast<VmWord>(self->names.size()) - 1 == self->answerAt ? 5 : 0;
  }
};

using DocumentExports = ManualFixture;

TEST_F(DocumentExports, GeneratedNamesCountAcrossFamiliesAndLeaveNoTrace) {
  // A virtual text or procedure is entered in its table just for the time of its load, so both
  // tables must be empty between loads.
  auto tablesEmpty = [this] {
    return !engine_.Context()->MemTexts().FirstRecord() &&
           !engine_.Context()->ProcTexts().FirstRecord();
  };
  // One counter serves documents, DTDs and style sheets, from texts and from procedures alike, so
  // the generated names run DOC0, DTD1, SSH2, DOC3, DOC4.
  VmWord doc = VmLoadDocText("<MANUAL><TITLE>t</TITLE></MANUAL>", nullptr, nullptr, 0, nullptr, 0);
  EXPECT_STREQ(VmGetSystemId(doc), "VM-TEXT:\\DOC0.RAM");
  EXPECT_TRUE(tablesEmpty());
  BlockReader dtdText{"<!ELEMENT X - - (#PCDATA)>", 4};
  VmWord dtd = VmLoadDtdProc(&BlockReader::Read, reinterpret_cast<VmWord>(&dtdText), nullptr,
                             nullptr, 0, nullptr, 0);
  EXPECT_STREQ(VmGetSystemId(dtd), "VM-PROC:\\DTD1.RAM");
  EXPECT_TRUE(tablesEmpty());
  VmWord ssh = VmLoadSshText(
      "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
      "<STYLESHEET></STYLESHEET>",
      nullptr, nullptr, nullptr, 0);
  EXPECT_STREQ(VmGetSystemId(ssh), "VM-TEXT:\\SSH2.RAM");
  VmWord mine = VmLoadDocText("<A>a</A>", "VM-TEXT:\\MINE.RAM", nullptr, 0, nullptr, 0);
  EXPECT_STREQ(VmGetSystemId(mine), "VM-TEXT:\\MINE.RAM");
  VmWord next = VmLoadDocText("<A>b</A>", nullptr, nullptr, 0, nullptr, 0);
  EXPECT_STREQ(VmGetSystemId(next), "VM-TEXT:\\DOC3.RAM") << "a given name takes no number";
  EXPECT_TRUE(tablesEmpty());
  // The generated names look like paths, so this checks that no load created something under them
  // in the working directory.
  EXPECT_FALSE(std::filesystem::exists("VM-TEXT:"));
  EXPECT_FALSE(std::filesystem::exists("VM-PROC:"));
  // Missing texts and procedures load nothing and take no number.
  EXPECT_EQ(VmLoadDocText(nullptr, nullptr, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(VmLoadDocProc(nullptr, 0, nullptr, nullptr, 0, nullptr, 0), 0);
  EXPECT_STREQ(VmGetSystemId(VmLoadDocText("<A>c</A>", nullptr, nullptr, 0, nullptr, 0)),
               "VM-TEXT:\\DOC4.RAM");
}

TEST_F(DocumentExports, ALoadedDocumentIsAnsweredAgainWithoutParsing) {
  int calls = 0;
  const std::string path = Home() + "manual.sgm";
  VmWord first = VmLoadDoc(path.c_str(), nullptr, 0, CountProgress, reinterpret_cast<VmWord>(&calls));
  ASSERT_NE(first, 0);
  // Kept as a copy, because the second load is handed the same counter and would otherwise be
  // compared with itself.
  const int firstCalls = calls;
  EXPECT_GT(firstCalls, 0);
  EXPECT_EQ(VmLoadDoc(path.c_str(), nullptr, 0, CountProgress, reinterpret_cast<VmWord>(&calls)),
            first);
  EXPECT_EQ(VmGetLockCount(first), 2);
  EXPECT_EQ(calls, firstCalls) << "the second load calls no progress";
  // A host-given name twice: the first text stays.
  VmWord a = VmLoadDocText("<A>first</A>", "VM-TEXT:\\SAME.RAM", nullptr, 0, nullptr, 0);
  VmWord b = VmLoadDocText("<A>second</A>", "VM-TEXT:\\SAME.RAM", nullptr, 0, nullptr, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(DocText(a), "first");
}

// The inner load under the outer's name finds the outer entry and leaves it in place.
struct NestedLoad {
  VmWord inner = 0;
  bool outerEntryAfterInner = false;
  static int Progress(const VmParseRecord*, VmWord userData) {
    auto* self = reinterpret_cast<NestedLoad*>(userData);
    // Progress can be called repeatedly in one parse; once inner is set, later calls just let the
    // outer load go on. The inner load is given no progress procedure, so it does not come back
    // here.
    if (self->inner) return 1;
    self->inner = VmLoadDocText("<A>inner</A>", "VM-TEXT:\\OUTER.RAM", nullptr, 0, nullptr, 0);
    const char name[] = "VM-TEXT:\\OUTER.RAM";
    // The length leaves out the terminator, which gives 18 characters. The lookup runs while the
    // outer load is still parsing, so its entry has to be there.
    self->outerEntryAfterInner =
        GetCurrentHost()->MemTexts().Find(name, sizeof name - 1) != nullptr;
    return 1;
  }
};

TEST_F(DocumentExports, ANestedLoadUnderTheSameNameLeavesTheOuterEntry) {
  NestedLoad nested;
  VmWord outer = VmLoadDocText("<A>outer</A>", "VM-TEXT:\\OUTER.RAM", nullptr, 0,
                               &NestedLoad::Progress, reinterpret_cast<VmWord>(&nested));
  EXPECT_NE(outer, 0);
  EXPECT_NE(nested.inner, 0);
  EXPECT_TRUE(nested.outerEntryAfterInner);
  EXPECT_EQ(DocText(outer), "outer");
  // The entry goes when the outer load, which made it, is done.
  EXPECT_FALSE(engine_.Context()->MemTexts().FirstRecord());
}

TEST_F(DocumentExports, ACatalogMappingWinsOverTheVirtualText) {
  VmWord doc = VmLoadDocText("<NOTE><PARA>from memory</PARA></NOTE>", nullptr,
                             "-//Test//DOC Sample//EN", 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  // This is the text of the file the catalog gives for the public identifier; nothing of the text
  // passed in shows up.
  EXPECT_EQ(DocText(doc), "Read from sample.sgm.");
}

// The more-flag left at 1 never ends the input by itself: the parser stops at the root's end or
// at the null answer, and the procedure hears one closing call either way.
TEST_F(DocumentExports, AReadProcedureIsClosedOnceWhateverEndsItsInput) {
  struct Case {
    const char* text;
    size_t block;
    const char* loaded;  // none: nothing loads
    std::vector<std::string> calls;
  } cases[] = {
      {"<A>one block</A>", 100, "one block", {"read", "close"}},
      {"<A>one </A>", 7, "one ", {"read", "read", "close"}},
      {"", 100, nullptr, {"read", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The last argument leaves the more-flag at 1. The second case has 11 characters in blocks of
    // 7: two reads reach the root's end tag, so there is no third. The empty text ends with the
    // null answer to its one read.
    BlockReader reader{c.text, c.block, true};
    VmWord doc = VmLoadDocProc(&BlockReader::Read, reinterpret_cast<VmWord>(&reader), nullptr,
                               nullptr, 0, nullptr, 0);
    if (c.loaded) {
      EXPECT_EQ(DocText(doc), c.loaded);
    }
    EXPECT_EQ(reader.calls, c.calls);
  }
}

TEST_F(DocumentExports, AnyBlockSplitGivesTheFileLoadsDocument) {
  VmWord file = LoadManual();
  ASSERT_NE(file, 0);
  const std::string tree = test::DumpTree(Doc(file)->Root());
  const std::string text = test::DumpText(*Doc(file));
  const std::string source = test::ReadWholeFile(Home() + "manual.sgm");
  // Makes sure that the larger sizes really split the source: from 16385 bytes on there are at
  // least three blocks of 8191 or 8192 bytes and at least two of 8193.
  ASSERT_GT(source.size(), 16u * 1024);
  // Blocks of 1 put a split inside each tag, 7 moves the splits to other places in the markup, and
  // the last three sizes lie just below, at and just above 8192.
  for (size_t block : {1, 7, 8191, 8192, 8193}) {
    SCOPED_TRACE(block);
    BlockReader reader{source, block};
    VmWord doc = VmLoadDocProc(&BlockReader::Read, reinterpret_cast<VmWord>(&reader), nullptr,
                               nullptr, 0, nullptr, 0);
    ASSERT_NE(doc, 0);
    EXPECT_EQ(test::DumpTree(Doc(doc)->Root()), tree);
    EXPECT_EQ(test::DumpText(*Doc(doc)), text);
    EXPECT_EQ(reader.calls.back(), "close");
  }
}

TEST_F(DocumentExports, AStopFromTheProgressProcedureLoadsNothing) {
  VmWord other = VmLoadDocText("<A>a</A>", nullptr, nullptr, 0, nullptr, 0);
  // The whole list is compared after the stop, so a half-built document left behind would show,
  // and so would the loss of the one loaded before.
  std::vector<SgmlDoc*> before = LoadedDocs();
  EXPECT_EQ(VmLoadDoc((Home() + "manual.sgm").c_str(), nullptr, 0, StopAtOnce, 0), 0);
  EXPECT_EQ(LoadedDocs(), before);
  EXPECT_NE(VmGetHandleKind(other), 0);
}

TEST_F(DocumentExports, ADtdAndADocumentsPrologGiveTheSameTypes) {
  VmWord dtd = VmLoadDtd((Home() + "manual.dtd").c_str(), nullptr, 0, nullptr, 0);
  // The 1 takes the DTD from a document's prolog, where the 0 above takes the file as the DTD
  // itself.
  VmWord prolog = VmLoadDtd((Home() + "manual.sgm").c_str(), nullptr, 1, nullptr, 0);
  ASSERT_NE(dtd, 0);
  ASSERT_NE(prolog, 0);
  EXPECT_EQ(VmGetHandleKind(dtd), VM_KIND_HDTD);
  TypeLog fromDtd, fromProlog;
  EXPECT_EQ(VmEnumDtdElements(dtd, &TypeLog::Record, reinterpret_cast<VmWord>(&fromDtd)), 0);
  VmEnumDtdElements(prolog, &TypeLog::Record, reinterpret_cast<VmWord>(&fromProlog));
  // Only a copy is sorted, so this check does not depend on the enumeration's order. The next one
  // compares the lists unsorted: both ways of loading must give the types in the same order.
  std::vector<std::string> names = fromDtd.names;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CHAPTER", "MANUAL", "PARA", "PRE", "SECTION",
                                             "STEP", "TITLE"}));
  EXPECT_EQ(fromProlog.names, fromDtd.names);
  for (VmWord prologFlag : {0, 1}) {
    EXPECT_EQ(VmLoadDtd((Home() + "missing.dtd").c_str(), nullptr, prologFlag, nullptr, 0), 0);
  }
  EXPECT_EQ(VmLoadDoc((Home() + "missing.sgm").c_str(), nullptr, 0, nullptr, 0), 0);

  // A fragment parsed against the snapshot knows MANUAL's declared attribute; against a value
  // that is no live HDTD it is a plain parse.
  struct Case {
    VmWord dtd;
    // The attribute count expected for MANUAL: 1 from the snapshot's declaration, 0 where no DTD
    // declares it.
    VmWord manualAttrs;
  } cases[] = {{dtd, 1}, {12345, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dtd);
    VmWord doc = VmLoadDocText("<MANUAL><TITLE>x</TITLE></MANUAL>", nullptr, nullptr, c.dtd,
                               nullptr, 0);
    ASSERT_NE(doc, 0);
    TypeLog types;
    VmEnumDocElements(doc, &TypeLog::Record, reinterpret_cast<VmWord>(&types));
    auto manual = std::find(types.names.begin(), types.names.end(), "MANUAL");
    ASSERT_NE(manual, types.names.end());
    // Names and records are added in pairs, so the position found in one list serves for the
    // other.
    EXPECT_EQ(types.records[manual - types.names.begin()].count, c.manualAttrs);
  }
}

TEST_F(DocumentExports, ReadersGiveTitlesNamesAndIdentifiers) {
  // Loaded before the others so that it takes number 0, which the expected name DOC0.RAM depends
  // on.
  VmWord text = VmLoadDocText("<NOTE>n</NOTE>", nullptr, nullptr, 0, nullptr, 0);
  VmWord manual = LoadManual();
  VmWord plain = VmLoadDoc((Home() + "plain.sgm").c_str(), nullptr, 0, nullptr, 0);
  EXPECT_STREQ(VmGetDocDtdPublicId(manual), "-//TEST//DTD MANUAL//EN");
  EXPECT_EQ(VmGetDocDtdPublicId(plain), nullptr);
  struct Case {
    VmWord doc;
    // The size counts the terminator, so 6 leaves room for the 5 letters of "Brake". The documents
    // that do not answer with a title give the last part of their system identifier, as DOC0.RAM
    // from VM-TEXT:\DOC0.RAM. A size of 0 or a handle that is not live gives null.
    VmWord size;
    const char* name;
  } cases[] = {
      {manual, 64, "Brake service"}, {manual, 6, "Brake"}, {plain, 64, "plain.sgm"},
      {text, 64, "DOC0.RAM"},        {manual, 0, nullptr}, {12345, 64, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "none");
    // Filled beforehand so that a refused call can be seen to write nothing, not even a
    // terminator.
    char buffer[64] = "untouched";
    char* answer = VmGetDocName(c.doc, buffer, c.size);
    if (!c.name) {
      EXPECT_EQ(answer, nullptr);
      EXPECT_STREQ(buffer, "untouched");
      continue;
    }
    EXPECT_EQ(answer, buffer);
    EXPECT_STREQ(buffer, c.name);
  }
}

// Line ends and tabs of a verbatim element come back as blanks in the stored text and as
// themselves in the plain text, which leaves out the data-entity reference.
TEST_F(DocumentExports, StoredAndPlainTextOfAVerbatimElement) {
  VmWord doc = VmLoadDocText(
      "<!DOCTYPE MANUAL PUBLIC \"-//Test//DTD Manual//EN\" [\n"
      "<!NOTATION GIF SYSTEM \"gif\">\n"
      "<!ENTITY logo SYSTEM \"logo.gif\" NDATA GIF>\n]>\n"
      "<MANUAL><TITLE>t</TITLE><SECTION><TITLE>s</TITLE><PRE>Line one\ntwo&logo;</PRE>"
      "</SECTION></MANUAL>",
      nullptr, nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  // The walk goes from MANUAL to its TITLE, on to SECTION, down to that section's TITLE and on to
  // PRE. The assertion after it guards against a change of the markup above.
  const ElemNode* pre = Doc(doc)->Root()->FirstChild()->NextSibling()->FirstChild()->NextSibling();
  ASSERT_STREQ(pre->TypeNameText(), "PRE");
  const VmWord start = pre->Start();
  const VmWord length = pre->End() - pre->Start();
  char stored[32];
  EXPECT_EQ(VmGetDocText(doc, start, length, stored), stored);
  // These are 13 characters: 8 for "Line one", a blank for the line end, 3 for "two", and a blank
  // where the entity reference stands.
  EXPECT_STREQ(stored, "Line one two ");
  char plain[32];
  std::memset(plain, '#', sizeof plain);
  // One less than the stored length, because the reference takes up a position in the document but
  // gives no character here.
  EXPECT_EQ(VmGetDocPlainText(doc, start, length, plain), 12);
  EXPECT_EQ(std::string(plain, 12), "Line one\ntwo");
  EXPECT_EQ(plain[12], '#') << "no terminator";
}

TEST_F(DocumentExports, RangesOutsideTheDocumentElementAreRefused) {
  VmWord doc = LoadManual();
  const VmWord end = VmGetDocLength(doc);
  ASSERT_GT(end, 10);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // An empty range inside the document is accepted and writes just the terminator.
  EXPECT_EQ(VmGetDocText(doc, 0, 0, buffer), buffer);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
  // A start of end - 1 with length 2 reaches one position past the root. The position 2^32 would
  // turn into 0 if it were cut to 32 bits, and 0 with length 0 is the range accepted just above,
  // so the full word has to be checked.
  struct Case {
    const char* what;
    VmWord position, length;
  } cases[] = {
      {"a negative position", -1, 1},
      {"a negative length", 0, -1},
      {"past the root's end", end - 1, 2},
      {"a length whose sum wraps in 32 bits", 0, 0x7FFFFFFF},
      {"a position beyond 32 bits", VmWord{1} << 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two readers refuse in different ways: this one answers null, the plain one a count of 0.
    EXPECT_EQ(VmGetDocText(doc, c.position, c.length, buffer), nullptr);
    EXPECT_EQ(VmGetDocPlainText(doc, c.position, c.length, buffer), 0);
  }
}

TEST_F(DocumentExports, AnEnumerationEndsAtTheFirstAnswerAndSurvivesAnUnlock) {
  VmWord dtd = VmLoadDtd((Home() + "manual.dtd").c_str(), nullptr, 0, nullptr, 0);
  TypeLog stopAt;
  stopAt.answerAt = 1;
  // The procedure's nonzero answer comes back as the result of the enumeration, and the types
  // after it are not visited.
  EXPECT_EQ(VmEnumDtdElements(dtd, &TypeLog::Record, reinterpret_cast<VmWord>(&stopAt)), 5);
  EXPECT_EQ(stopAt.names.size(), 2u);
  // The procedure unlocks the last lock of the snapshot it is walking.
  TypeLog unlocking;
  unlocking.unlock = dtd;
  // The snapshot's last lock goes at the first call, yet the seven types must still come, so the
  // walk has to keep the snapshot in use by itself.
  EXPECT_EQ(VmEnumDtdElements(dtd, &TypeLog::Record, reinterpret_cast<VmWord>(&unlocking)), 0);
  EXPECT_EQ(unlocking.names.size(), 7u);
  EXPECT_EQ(VmGetHandleKind(dtd), 0);
}

TEST_F(DocumentExports, AnElementTypeRecordGivesCodesAndDefaults) {
  // The attributes are numbered in the order declared, which the expected rows and the name check
  // inside the walk rely on. The notation is there for A7.
  VmWord dtd = VmLoadDtdText(
      "<!ELEMENT T - - (#PCDATA)>\n"
      "<!NOTATION gif SYSTEM \"gif\">\n"
      "<!ATTLIST T A1 (a|b) #IMPLIED A2 CDATA \"en\" A3 ENTITY #CONREF A4 ID #IMPLIED\n"
      "            A5 IDREF #REQUIRED A6 NMTOKEN #CURRENT A7 NOTATION (gif) #IMPLIED\n"
      "            A8 NUMBER #IMPLIED A9 CDATA #FIXED \"x\">\n",
      nullptr, nullptr, 0, nullptr, 0);
  ASSERT_NE(dtd, 0);
  TypeLog types;
  VmEnumDtdElements(dtd, &TypeLog::Record, reinterpret_cast<VmWord>(&types));
  auto t = std::find(types.names.begin(), types.names.end(), "T");
  ASSERT_NE(t, types.names.end());
  // Records are valid during the call only, so this walk reads them again from inside.
  struct Expected {
    // The declared value as a number: in these rows 1 is a name group, 2 CDATA, 3 ENTITY, 5 ID, 6
    // IDREF, 10 NMTOKEN, 12 NOTATION and 13 NUMBER.
    VmWord code;
    const char* text;  // a text default; none: the code below
    // 0 stands for #IMPLIED, 1 for #REQUIRED, 2 for #CONREF and 3 for #CURRENT. A #FIXED value
    // comes as its text, like a plain default, so A9 expects "x".
    VmWord defaultCode;
  } expected[] = {
      {1, nullptr, 0}, {2, "en", 0},  {3, nullptr, 2},  {5, nullptr, 0}, {6, nullptr, 1},
      {10, nullptr, 3}, {12, nullptr, 0}, {13, nullptr, 0}, {2, "x", 0},
  };
  struct Check {
    const Expected* rows;
    int seen = 0;
    // Does its checks during the call, while the record's arrays can be read. They are EXPECT
    // checks because GoogleTest's ASSERT macros need a function that returns void.
    static VmWord Visit(VmWord item, VmWord userData) {
      auto* self = reinterpret_cast<Check*>(userData);
      const auto* record = reinterpret_cast<const VmElementTypeRecord*>(item);
      if (std::string(reinterpret_cast<const char*>(record->name)) != "T") return 0;
      EXPECT_EQ(record->count, 9);
      const auto* names = reinterpret_cast<const char* const*>(record->attrNames);
      const auto* codes = reinterpret_cast<const VmWord*>(record->declaredValues);
      const auto* defaults = reinterpret_cast<const VmWord*>(record->defaults);
      // The limit of 9 keeps the index inside the rows even when the count check above has failed,
      // since a failed EXPECT does not stop the function.
      for (int i = 0; i < record->count && i < 9; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(std::string(names[i]), "A" + std::to_string(i + 1));
        EXPECT_EQ(codes[i], self->rows[i].code);
        // The same word holds either the address of a text or a small code, so the expected row
        // decides how it is read.
        if (self->rows[i].text) {
          EXPECT_STREQ(reinterpret_cast<const char*>(defaults[i]), self->rows[i].text);
        } else {
          EXPECT_EQ(defaults[i], self->rows[i].defaultCode);
        }
      }
      ++self->seen;
      return 0;
    }
  } check{expected};
  VmEnumDtdElements(dtd, &Check::Visit, reinterpret_cast<VmWord>(&check));
  // Without this the test would also pass if the walk never came to T.
  EXPECT_EQ(check.seen, 1);
}

// Adds a fake world of displays and views to the manual fixture, so that the view exports have
// windows to find. The tests place views with ViewOf, call an export by window or by document, and
// read what happened from the view-changed events and from the fakes.
class DocumentViews : public ManualFixture {
 protected:
  void SetUp() override {
    // The base goes first, because the world is installed in the context of the engine it sets up.
    ManualFixture::SetUp();
    world_.Install(*engine_.Context());
    engine_.Listen(VM_EV_VIEW_CHANGED);
  }
  test::FakeView* ViewOf(VmWord hdoc, VmWord window) {
    SgmlDoc* doc = Doc(hdoc);
    return world_.NewView("v", world_.NewDisplay("d", doc, doc->Root()), window);
  }
  // Keeps the order in which the events came, so a comparison checks the order of closing as well
  // as the windows.
  std::vector<VmWord> ChangedWindows() {
    std::vector<VmWord> windows;
    for (const auto& event : engine_.EventsOf(VM_EV_VIEW_CHANGED)) windows.push_back(event.object);
    return windows;
  }

  // As a member of the derived class it is destroyed before the base's engine_.
  test::FakeWorld world_;
};

TEST_F(DocumentViews, ClosingADocumentsViewsCountsItsDocumentViewsOnly) {
  VmWord a = LoadManual();
  VmWord b = VmLoadDocText("<NOTE>b</NOTE>", nullptr, nullptr, 0, nullptr, 0);
  test::FakeView* w1 = ViewOf(a, 0x101);
  test::FakeView* w2 = ViewOf(a, 0x102);
  test::FakeView* w3 = ViewOf(b, 0x103);
  test::FakeTreeView* w4 = world_.NewTreeView(0x104, 0x101);
  w4->doc = Doc(a);
  EXPECT_EQ(VmGetViewDoc(0x101), a);
  EXPECT_EQ(VmGetViewDoc(0x104), a) << "a tree view's document";
  // One lock comes from the load and one from each of the two VmGetViewDoc calls above.
  EXPECT_EQ(VmGetLockCount(a), 3);
  // The tree view on the same document is closed too but not counted, so the answer is 2 and not
  // 3.
  EXPECT_EQ(VmCloseDocViews(a), 2);
  EXPECT_EQ(ChangedWindows(), (std::vector<VmWord>{0x101, 0x102}));
  EXPECT_EQ(w1->Document(), nullptr);
  EXPECT_EQ(w2->Document(), nullptr);
  EXPECT_EQ(w3->Document(), Doc(b));
  EXPECT_EQ(w4->window, 0) << "the tree view left its window";
  EXPECT_EQ(VmGetViewDoc(0x101), 0);
  EXPECT_EQ(VmCloseDocViews(12345), 0);
}

TEST_F(DocumentViews, UnloadingTakesViewsHandlesAndTheCachedCopy) {
  VmWord a = LoadManual();
  SgmlDoc* doc = Doc(a);
  ViewOf(a, 0x101);
  ViewOf(a, 0x102);
  VmWord tag1 = Handles().RegisterTag(doc, doc->Root()->FirstChild());
  VmWord tag2 = Handles().RegisterTag(doc, nullptr);
  // An extra lock on each tag handle: unloading has to end them whatever their count, where an
  // unlock would merely take one lock off.
  VmLockHandle(tag1);
  VmLockHandle(tag2);
  // The cache holds a use of its own, so the document would outlive its handles if unloading did
  // not drop this entry as well.
  engine_.Context()->GetDocCache()->Remember(doc);
  EXPECT_EQ(VmUnloadDoc(a), 1);
  EXPECT_EQ(ChangedWindows(), (std::vector<VmWord>{0x101, 0x102}));
  for (VmWord handle : {a, tag1, tag2}) EXPECT_EQ(VmGetHandleKind(handle), 0);
  EXPECT_EQ(engine_.Context()->GetDocCache()->Count(), 0);
  EXPECT_TRUE(LoadedDocs().empty()) << "the last use went with the cache entry";
  // The handle ended with the first unload, so the same number now names no document.
  EXPECT_EQ(VmUnloadDoc(a), 0);
}

// A window's view answers its document, style sheet and navigator as new locks.
TEST_F(DocumentViews, AViewsObjectsComeWithOneMoreLock) {
  VmWord a = LoadManual();
  ViewOf(a, 0x101);
  VmWord ssh = VmGetViewSsh(0x101);
  EXPECT_EQ(VmGetHandleKind(ssh), VM_KIND_HSSH);
  EXPECT_EQ(Handles().LookupSshHandle(HandleFromWord(ssh)), &world_.styleSheet);
  EXPECT_EQ(VmGetViewSsh(0x101), ssh);
  EXPECT_EQ(VmGetLockCount(ssh), 2);
  EXPECT_EQ(VmGetViewNav(0x101), 0) << "a view without a navigator";
  for (VmWord none : {VmGetViewDoc(0x999), VmGetViewSsh(0x999), VmGetViewNav(0x999)})
    EXPECT_EQ(none, 0);
  // Each of the two answers brought a lock that the caller has to give back. The style sheet
  // belongs to world_, which is destroyed before the engine, so no handle should be left on it.
  VmUnlockHandle(ssh);
  VmUnlockHandle(ssh);
}

// Loads small documents from text so that one can be merged into another. The place is named by a
// tag handle on an element, and the result is judged by the text's length or by dumps of the
// target.
class MergeExports : public ManualFixture {
 protected:
  VmWord LoadText(const char* text) {
    return VmLoadDocText(text, nullptr, nullptr, 0, nullptr, 0);
  }
  static constexpr const char* kOther =
      "<!DOCTYPE MANUAL PUBLIC \"-//Test//DTD Manual//EN\"><MANUAL><TITLE>B</TITLE>"
      "<SECTION><TITLE>b</TITLE><PARA>merged</PARA></SECTION></MANUAL>";
};

TEST_F(MergeExports, ADocumentGoesInAsTheLastChildOfTheTagsElement) {
  VmWord a = LoadManual();
  VmWord b = LoadText(kOther);
  SgmlDoc* doc = Doc(a);
  const VmWord before = VmGetDocLength(a);
  // The first child of the manual's root is its title, so the section is the one after it.
  ElemNode* section = doc->Root()->FirstChild()->NextSibling();
  ASSERT_STREQ(section->TypeNameText(), "SECTION");
  VmWord tag = Handles().RegisterTag(doc, section);
  EXPECT_EQ(VmMergeDoc(tag, b, 0), 1);
  // The target grows by the whole text of the other document, title included. The other handle is
  // still asked for its length here, so the merge must leave it open.
  EXPECT_EQ(VmGetDocLength(a), before + VmGetDocLength(b));
}

TEST_F(MergeExports, RefusedMergesLeaveTheTargetAsItWas) {
  VmWord a = LoadText(
      "<!DOCTYPE MANUAL PUBLIC \"-//Test//DTD Manual//EN\" [\n"
      "<!NOTATION GIF SYSTEM \"gif\">\n<!ENTITY logo SYSTEM \"logo.gif\" NDATA GIF>\n]>\n"
      "<MANUAL><TITLE>t</TITLE><SECTION><TITLE>s</TITLE><PARA>p</PARA><PRE>x&logo;</PRE>"
      "</SECTION></MANUAL>");
  VmWord b = LoadText(kOther);
  // The same DTD as the target's except for EXTRA on PARA, which the target does not declare.
  VmWord wider = LoadText(
      "<!DOCTYPE MANUAL PUBLIC \"-//Test//DTD Manual//EN\" [\n"
      "<!ATTLIST PARA EXTRA CDATA #IMPLIED>\n]>\n"
      "<MANUAL><TITLE>W</TITLE><SECTION><TITLE>w</TITLE><PARA>p</PARA></SECTION></MANUAL>");
  SgmlDoc* doc = Doc(a);
  ElemNode* section = doc->Root()->FirstChild()->NextSibling();
  // The section's children are TITLE, PARA and PRE, in that order.
  ElemNode* pre = section->FirstChild()->NextSibling()->NextSibling();
  ASSERT_STREQ(pre->TypeNameText(), "PRE");
  // Moving down from PRE goes into its content, where the cursor stands on a gap and not on an
  // element. That makes a live tag that gives the merge no element to add to.
  TagCursor gap(doc, pre);
  ASSERT_TRUE(gap.MoveDown());
  ASSERT_TRUE(gap.OnGap());
  // Both dumps are taken before the first attempt and compared after each one, so a partial change
  // shows up under the case that made it.
  const std::string tree = test::DumpTree(doc->Root());
  const std::string text = test::DumpText(*doc);
  struct Case {
    const char* what;
    // Each row has one thing wrong and is otherwise usable, so the refusal can be put down to
    // that: 12345 stands once for the document and once for the tag.
    VmWord tag, other;
  } cases[] = {
      {"a cursor at a gap", Handles().RegisterTag(gap), b},
      {"the same document on both sides", Handles().RegisterTag(doc, section), a},
      {"an element that declares one more attribute", Handles().RegisterTag(doc, section), wider},
      {"no document", Handles().RegisterTag(doc, section), 12345},
      {"no tag", 12345, b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VmMergeDoc(c.tag, c.other, 0), 0);
    EXPECT_EQ(test::DumpTree(doc->Root()), tree);
    EXPECT_EQ(test::DumpText(*doc), text);
  }
}

}  // namespace
}  // namespace vm
