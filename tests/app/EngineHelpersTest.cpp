// The engine helpers and the handle wrapper on the engine double, the parse-message box and the
// figure wrapper text.
#include <gtest/gtest.h>

#include <cstdio>

#include "EngineHandle.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "HexWord.h"
#include "ParserMessage.h"
#include "TrevikFixture.h"

namespace trevik::test {
namespace {

// The fixture starts the engine double for each of its tests, which load small trees from a
// scratch directory and judge the helpers by the calls they leave in the log. NewLines remembers
// how far it has read, so a test calls it once to skip the lines of its own setup. Handles carry
// locks, and the tests unlock raw handles themselves to learn whether a wrapper gave its lock
// back. The figure text and parse message tests run without the fixture.
class EngineHelpersTest : public TrevikFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
  // The log lines written since the last call.
  std::vector<std::string> NewLines() {
    std::vector<std::string> all = Log();
    // With 5 lines seen and 8 in the log, this returns the last 3 and seen_ becomes 8. The log may
    // only grow during a test, or the start would lie beyond the end.
    std::vector<std::string> lines(all.begin() + static_cast<long>(seen_), all.end());
    seen_ = all.size();
    return lines;
  }
  // The handle comes back with a lock that belongs to the caller, who wraps it in a CEngineHandle
  // or unlocks it.
  VmHDoc Load(const std::string& name, const std::string& content) {
    scratch_.WriteFile(name, content);
    return CallVmLoadDoc((scratch_ / name).c_str(), nullptr, 0, nullptr, 0);
  }

  size_t seen_ = 0;
};

TEST_F(EngineHelpersTest, ScrollCommandMapsNamesToViewCommands) {
  const VmHWnd window = 0x77;
  CEngineHandle tag(Load("t.tree", "ROOT\n"));
  CEngineHandle root;
  root.SetRoot(tag.Get());
  struct Case {
    const char* name;
    VmHandle handle;
    std::vector<std::string> calls;
  };
  // A known name wins over the handle: "top" with a valid root sends command 0 and does not scroll
  // to the root. Case is ignored. An unknown or empty name falls back to the handle, and with
  // handle 0 nothing is sent.
  const Case cases[] = {
      {"PageDown", 0, {"VmViewCommand 77 4"}},
      {"pagedown", 0, {"VmViewCommand 77 4"}},
      {"LAST", 0, {"VmViewCommand 77 9"}},
      {"top", root.Get(), {"VmViewCommand 77 0"}},
      {"foo", root.Get(), {"VmScrollToHandle 77 " + Hex(root.Get())}},
      {"foo", 0, {}},
      {"", 0, {}},
  };
  // Drops the lines written by the load and SetRoot, so the first row sees just its own call.
  NewLines();
  for (const Case& c : cases) {
    ScrollCommand(window, c.name, c.handle);
    EXPECT_EQ(NewLines(), c.calls) << c.name;
  }
}

TEST_F(EngineHelpersTest, HandleWrapperReadsAndGivesItsLockBack) {
  std::string longText(400, 'x');
  CEngineHandle doc(Load("t.tree", "ROOT A=1 B=two\n  TEXT | " + longText + "\n"));
  CEngineHandle root;
  root.SetRoot(doc.Get());
  ASSERT_TRUE(root.IsValid());
  EXPECT_EQ(root.GetName(), "ROOT");
  EXPECT_EQ(root.GetAttrCount(), 2);
  // Indexes start at 0, so 1 is the second attribute, B.
  EXPECT_EQ(root.GetAttrValueAt(1), "two");
  EXPECT_EQ(root.GetAttrValueAt(2), "") << "the index equal to the count";
  EXPECT_EQ(root.GetAttrValueAt(-1), "");
  // The 400 characters are cut to 299 without an error, so a caller cannot tell from the text that
  // some is missing.
  EXPECT_EQ(root.GetText(), std::string(299, 'x'));
  EXPECT_EQ(root.GetStorageName(), scratch_ / "t.tree");

  CEngineHandle child;
  child.Assign(root);
  ASSERT_TRUE(child.GoFirstChild());
  // The answer depends on the side asked: 1 from the outer element, 3 from the inner one.
  EXPECT_EQ(root.Compare(child), 1);
  EXPECT_EQ(child.Compare(root), 3);
  EXPECT_FALSE(child.GoFirstChild());
  EXPECT_EQ(child.GetName(), "TEXT") << "a failed move stays";

  // Taking another handle, moving away and going each give the held lock back exactly once.
  VmHandle first = child.Get();
  child.SetRoot(doc.Get());
  EXPECT_EQ(CallVmUnlockHandle(first), 0xFFFF) << "reassigning unlocked the old handle";
  VmHandle second = child.Get();
  CEngineHandle moved(std::move(child));
  // The source has to be empty after the move, or both wrappers would unlock the same handle.
  EXPECT_FALSE(child.IsValid());
  EXPECT_EQ(moved.Get(), second);
  { CEngineHandle gone(std::move(moved)); }
  EXPECT_EQ(CallVmUnlockHandle(second), 0xFFFF) << "destruction unlocked it";
  EXPECT_EQ(CEngineHandle().GetText(), "");
}

TEST_F(EngineHelpersTest, ShowsANavigatorAndReadsAViewsHandles) {
  const VmHWnd window = 0x55;
  VmHDoc doc = Load("n.tree", "NAVIGATOR\n");
  NewLines();
  ASSERT_TRUE(ShowNavigatorDoc(window, doc));
  std::vector<std::string> lines = NewLines();
  ASSERT_EQ(lines.size(), 3u);
  // The navigator's handle is not known beforehand, so it is read from the end of the load line.
  // The open and unlock lines must then name the same one.
  std::string nav = lines[0].substr(lines[0].rfind(' ') + 1);
  EXPECT_EQ(lines[0], "VmLoadDocNav " + Hex(doc) + " 0 0 0 = " + nav);
  EXPECT_EQ(lines[1], "VmOpenDocView 55 " + Hex(doc) + " 0 " + nav + " 0 0 0 0");
  // The helper gives back its own lock once the view is open. The view still answers its navigator
  // below, so it does not depend on that lock.
  EXPECT_EQ(lines[2], "VmUnlockHandle " + nav);
  EXPECT_FALSE(ShowNavigatorDoc(window, 0));
  EXPECT_TRUE(NewLines().empty()) << "nothing for a null document";

  struct Case {
    const char* kind;
    bool answers;
  };
  // The kind is matched without regard to case, and an unknown kind gives an invalid handle.
  for (const Case& c : {Case{"DOC", true}, Case{"nav", true}, Case{"x", false}}) {
    CEngineHandle shown(ViewDocOrNav(window, c.kind));
    EXPECT_EQ(shown.IsValid(), c.answers) << c.kind;
  }
  {
    // The same document handle twice is two locks; the wrapper gives each back.
    CEngineHandle shownDoc;
    shownDoc.SetViewDoc(window);
    // The second call gets the handle the wrapper already holds. Treating that as no change would
    // leave one lock behind.
    shownDoc.SetViewDoc(window);
    EXPECT_EQ(shownDoc.Get(), doc);
  }
  // The wrappers above are gone, and doc is a raw handle, so the test itself has to release the
  // lock from Load.
  EXPECT_EQ(CallVmUnlockHandle(doc), 0) << "only the load's own lock was left";
}

TEST(GraphicWrapperTest, NamesTheFigureByItsIdentifiersQuotedSafely) {
  struct Case {
    const char* storage;
    const char* publicId;
    const char* systemId;
    std::optional<std::string> entity;  // the FIG declaration's external identifier
  };
  // A system identifier is placed beside the document: /d/VC2000EN/doc.sgm and f1.bmp give
  // /d/VC2000EN/f1.bmp. The VM-TEXT: storage lends no directory. A literal with a double quote
  // inside goes into single quotes, and one with both kinds cannot be written, so there is no
  // wrapper, even if the public identifier alone would do. With an empty system identifier the
  // directory is not used, so its apostrophe does no harm.
  const Case cases[] = {
      {"/d/VC2000EN/doc.sgm", "", "f1.bmp", "SYSTEM \"/d/VC2000EN/f1.bmp\""},
      {"VM-TEXT:\\DOC3.RAM", "", "f1.bmp", "SYSTEM \"f1.bmp\""},
      {"C:\\D\\A.SGM", "", "f1.bmp", "SYSTEM \"C:\\D\\f1.bmp\""},
      // The catalog finds a figure by its public identifier; the system one stays the fallback.
      {"/d/VC2000EN/doc.sgm", "-//X//NONSGML Caliper//EN", "f1.bmp",
       "PUBLIC \"-//X//NONSGML Caliper//EN\" \"/d/VC2000EN/f1.bmp\""},
      {"/d/VC2000EN/doc.sgm", "-//X//NONSGML Caliper//EN", "", "PUBLIC \"-//X//NONSGML Caliper//EN\""},
      {"/d/it's/doc.sgm", "-//X//NONSGML O'Neil//EN", "", "PUBLIC \"-//X//NONSGML O'Neil//EN\""},
      // A double quote would end the literal and let the rest declare what it likes.
      {"/d/VC2000EN/doc.sgm", "", "a\"b.bmp", "SYSTEM '/d/VC2000EN/a\"b.bmp'"},
      {"/d/VC2000EN/doc.sgm", "-//X//NONSGML a\"b//EN", "", "PUBLIC '-//X//NONSGML a\"b//EN'"},
      {"/d/it's/doc.sgm", "", "a\"b.bmp", std::nullopt},
      {"/d/it's/doc.sgm", "-//X//NONSGML Caliper//EN", "a\"b.bmp", std::nullopt},
      {"/d/doc.sgm", "-//X//NONSGML a\"b'c//EN", "", std::nullopt},
  };
  for (const Case& c : cases) {
    // Stays empty for rows without an entity, and an empty optional equals just another empty one,
    // so those rows demand that no text is made.
    std::optional<std::string> expected;
    if (c.entity)
      expected = "<!DOCTYPE GRAPHIC [\n<!ELEMENT GRAPHIC (#PCDATA)>\n<!ENTITY FIG " + *c.entity +
                 " NDATA BMP>\n]><GRAPHIC>&FIG;</GRAPHIC>";
    EXPECT_EQ(GraphicWrapperText(c.storage, c.publicId, c.systemId, "BMP"), expected)
        << c.storage << " " << c.publicId << " " << c.systemId;
  }
}

TEST(ParserMessageTest, ShowsMessagesAndAnswersTheUsersChoice) {
  // The records hold this string's address as a number, not a copy, so it has to outlive the
  // cases.
  const std::string longLocation(300, 'L');
  struct Case {
    VmParseRecord record;
    int button;  // 0: no box expected
    int answer;
    std::string text;
    unsigned style;
  };
  // Takes the values in a handy order and puts them in the record's own, where location comes
  // second and text sixth.
  auto record = [](VmWord flags, VmWord severity, VmWord number, const char* text,
                   const char* location, VmWord position) {
    return VmParseRecord{flags, reinterpret_cast<VmWord>(location), severity, position, number,
                         reinterpret_cast<VmWord>(text), 0, 0, -1};
  };
  const unsigned kError = vm::sys::kMbOk | vm::sys::kMbIconError;
  const unsigned kWarning = vm::sys::kMbOkCancel | vm::sys::kMbIconError;
  // Severity 1 offers OK alone, severity 0 also Cancel, and Cancel is the one choice answered with
  // 0. Numbers 60 and -1 have no message, which leaves two spaces after "Error:". A null text
  // shows as '' where the message quotes it. The long location shows the whole text being cut at
  // 199 characters.
  const Case cases[] = {
      {record(2, 1, 16, "FOO", "/d/a.sgm", 120), vm::sys::kIdOk, 1,
       "Error: Undeclared element: 'FOO' in /d/a.sgm at 120", kError},
      {record(2, 0, 3, "x", "/d/a.sgm", 7), vm::sys::kIdCancel, 0,
       "Warning: Undefined entity: 'x' in /d/a.sgm at 7", kWarning},
      {record(2, 0, 3, "x", "/d/a.sgm", 7), vm::sys::kIdOk, 1,
       "Warning: Undefined entity: 'x' in /d/a.sgm at 7", kWarning},
      {record(4, 0, 53, "/d/a.sgm", "/d/a.sgm", 0), 0, 1, "", 0},  // progress: no box
      {record(2, 1, 46, nullptr, "f", 1), vm::sys::kIdOk, 1,
       "Error: Expected '\"' or \"'\" in f at 1", kError},
      {record(2, 1, 60, "x", "f", 1), vm::sys::kIdOk, 1, "Error:  in f at 1", kError},
      {record(2, 1, -1, "x", "f", 1), vm::sys::kIdOk, 1, "Error:  in f at 1", kError},
      {record(2, 0, 3, nullptr, "f", 1), vm::sys::kIdOk, 1,
       "Warning: Undefined entity: '' in f at 1", kWarning},
      {record(2, 1, 8, nullptr, longLocation.c_str(), 1), vm::sys::kIdOk, 1,
       ("Error: Syntax error in " + longLocation).substr(0, 199), kError},
  };
  for (const Case& c : cases) {
    // New for each row, so boxes and scripted answers do not carry over.
    vm::afx::ScriptedMessageBoxes boxes;
    if (c.button) boxes.Answer(c.button);
    EXPECT_EQ(OnParserMessage(&c.record, 0x4242), c.answer) << c.text;
    if (!c.button) {
      EXPECT_TRUE(boxes.Boxes().empty());
      // Without a box there is no record to read, so the checks below are skipped.
      continue;
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u) << c.text;
    const vm::sys::MessageBoxRecord& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, "Parser Message");
    EXPECT_EQ(box.style, c.style) << c.text;
    EXPECT_EQ(box.owner, 0x4242);
  }
}

}  // namespace
}  // namespace trevik::test
