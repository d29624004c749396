// The file choosers through their exports, played by dialog scripts: the chosen path copied into
// the host's buffer (none needed), Cancel leaving the buffer as it was, a path too long for the
// buffer refused, Open taking only a file that exists, Save taking a new name and asking before it
// replaces a file, and the filter text read as pairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dlg/DialogScript.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

using Export = VmWord (*)(VmHWnd, const char*, char*, const char*);

TEST(FileDialogExportsTest, ChosenPathsAndTheirBuffers) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  const std::string existing = engine.Scratch() / "manual.sgm";
  std::fclose(std::fopen(existing.c_str(), "w"));
  const std::string fresh = engine.Scratch() / "new.sgm";
  const std::string tooLong = engine.Scratch() / (std::string(101 - engine.Scratch().Path().size(), 'x') + ".sgm");
  ASSERT_GT(tooLong.size(), 100u);
  std::fclose(std::fopen(tooLong.c_str(), "w"));
  struct Case {
    const char* name;
    Export run;
    std::vector<std::string> script;
    bool buffer;
    VmWord result;
    std::string text;  // the buffer afterwards
    std::vector<std::string> seen;
  } cases[] = {
      {"open", VmOpenFileDialog, {"FileOpen type 1 " + existing, "FileOpen click 1"}, true, 1, existing, {}},
      {"open without buffer", VmOpenFileDialog, {"FileOpen type 1 " + existing, "FileOpen click 1"}, false, 1, "", {}},
      {"open cancelled", VmOpenFileDialog, {"FileOpen type 1 " + existing, "FileOpen click 2"}, true, 0, "kept", {}},
      {"open a missing file", VmOpenFileDialog, {"FileOpen type 1 " + fresh, "FileOpen click 1", "FileOpen click 2"},
       true, 0, "kept", {"FileOpen no file " + fresh}},
      {"open a long path", VmOpenFileDialog, {"FileOpen type 1 " + tooLong, "FileOpen click 1"}, true, 0, "kept", {}},
      {"save a new name", VmSaveFileDialog, {"FileSave type 1 " + fresh, "FileSave click 1"}, true, 1, fresh, {}},
      {"save over a file", VmSaveFileDialog, {"FileSave type 1 " + existing, "FileSave click 1", "FileSave click 1"},
       true, 1, existing, {"FileSave replace " + existing + "?"}},
      {"save, not over it", VmSaveFileDialog, {"FileSave type 1 " + existing, "FileSave click 1", "FileSave click 2"},
       true, 0, "kept", {"FileSave replace " + existing + "?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg::DialogScript script;
    for (const std::string& line : c.script) script.Queue(*dlg::ParseDialogAction(line, nullptr));
    char buffer[256] = "kept";
    EXPECT_EQ(c.run(0, "Choose", c.buffer ? buffer : nullptr, ""), c.result);
    if (c.buffer) {
      EXPECT_EQ(std::string(buffer), c.text);
    }
    EXPECT_EQ(script.Seen(), c.seen);
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_EQ(script.Left(), 0u);
  }
  engine.Stop();
}

TEST(FileDialogExportsTest, FilterPairs) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  struct Case {
    const char* filter;
    std::vector<std::string> seen;
  } cases[] = {
      {"SGML files|*.sgm;*.sgml|All files|*.*|", {"FileOpen filter SGML files|*.sgm;*.sgml", "FileOpen filter All files|*.*"}},
      {"SGML files|*.sgm|All files|*.*", {"FileOpen filter SGML files|*.sgm", "FileOpen filter All files|*.*"}},
      {"Lonely description", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    dlg::DialogScript script;
    script.Queue(*dlg::ParseDialogAction("FileOpen click 2", nullptr));
    EXPECT_EQ(VmOpenFileDialog(0, "Open", nullptr, c.filter), 0);
    EXPECT_EQ(script.Seen(), c.seen);
  }
  engine.Stop();
}

}  // namespace
}  // namespace vm
