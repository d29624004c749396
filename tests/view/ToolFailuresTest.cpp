// What the tools say when they cannot do their work, as a user sees it: the exit status and the
// message on standard error, which names the file and the engine's own reason. Then the modes of
// the files they write, and outputs that are no regular files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/CommandOutput.h"
#include "support/ScratchDir.h"

namespace vm {
namespace {

const std::string kVmtool = std::string(VM_BIN_DIR) + "/vmtool";
const std::string kSource = std::string(VM_FIXTURES_DIR) + "/../../";
const std::string kApi = std::string(VM_FIXTURES_DIR) + "/api/";
const std::string kManual = "--catalog " + kApi + "catalog " + kApi + "manual.sgm " + kApi + "manual.ssh";

// The exit status of a shell command run in the folder.
int RunIn(const std::string& folder, const std::string& command) {
  return WEXITSTATUS(std::system(("cd '" + folder + "' && " + command).c_str()));
}

class ToolFailuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunIn(scratch_.Path(), kVmtool + " compile --catalog " + kApi + "catalog " + kApi +
                                       "manual.sgm manual.vmb"),
              0);
    compiled_ = test::ReadWholeFile(scratch_ / "manual.vmb");
    ASSERT_GT(compiled_.size(), 4096u);
    std::ofstream(scratch_ / "t02.vmb", std::ios::binary) << compiled_.substr(0, 2151);
    std::ofstream(scratch_ / "short.vmb", std::ios::binary)
        << compiled_.substr(0, compiled_.size() - 1);
    std::string bomb = "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)><!ENTITY a0 \"lollollollol\">";
    for (int i = 1; i < 10; ++i) {
      std::string ten;
      for (int k = 0; k < 10; ++k) ten += "&a" + std::to_string(i - 1) + ";";
      bomb += "<!ENTITY a" + std::to_string(i) + " \"" + ten + "\">";
    }
    scratch_.WriteFile("bomb.sgm", bomb + "]><a>&a9;</a>");
    std::string nested = "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>";
    for (int i = 0; i < 100000; ++i) nested += "<![ INCLUDE [";
    nested += "x";
    for (int i = 0; i < 100000; ++i) nested += "]]>";
    scratch_.WriteFile("nested.sgm", nested + "</a>");
    scratch_.WriteFile("self.ssh",
                       "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet "
                       "v2.00//EN\" [<!ENTITY self SYSTEM \"self.ssh\">]>\n"
                       "<STYLESHEET NAME=\"Self\">&self;</STYLESHEET>\n");
    scratch_.WriteFile("self.nav",
                       "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator "
                       "v2.00//EN\" [<!ENTITY self SYSTEM \"self.nav\">]>\n"
                       "<TOC-DEF NAME=\"Self\">&self;</TOC-DEF>\n");
    std::string groups = "<!DOCTYPE a [<!ELEMENT a - - ";
    for (int i = 0; i < 100000; ++i) groups += "(";
    groups += "#PCDATA";
    for (int i = 0; i < 100000; ++i) groups += ")";
    scratch_.WriteFile("groups.sgm", groups + ">]><a>x</a>");
    ASSERT_EQ(mkfifo((scratch_ / "doc.fifo").c_str(), 0600), 0);
    scratch_.WriteFile("resize.script", "window w 100 100\nresize w abc 10\n");
    scratch_.WriteFile("empty-fonts.conf",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                       "<fontconfig/>\n");
  }

  test::ScratchDir scratch_;
  std::string compiled_;
};

TEST_F(ToolFailuresTest, EachFailureSaysWhyWithItsStatus) {
  const std::string sheet = " --stylesheet " + kApi + "manual.ssh ";
  const std::string noFonts = "FONTCONFIG_FILE=$PWD/empty-fonts.conf ";
  struct Row {
    const char* what;
    std::string command;
    std::string message;  // a part of standard error
    int status;
  };
  const Row rows[] = {
      {"model groups nested past the limit", kVmtool + " text" + sheet + "groups.sgm out.txt",
       "cannot load groups.sgm: " + scratch_.Path() + "/groups.sgm at byte 286: Can't open "
       "document 'model groups nested more than 256 deep: " + scratch_.Path() + "/groups.sgm'",
       3},
      {"a document that is a FIFO nobody writes", "timeout 60 " + kVmtool + " text" + sheet + "doc.fifo out.txt",
       "cannot load doc.fifo: #UNKNOWN at byte 0: Can't open document '" + scratch_.Path() + "/doc.fifo'", 3},
      {"a compiled file cut in its text", kVmtool + " text" + sheet + "t02.vmb out.txt",
       "t02.vmb: section I, offset 1654: the file ends early: 497 of 15555 text bytes", 3},
      {"one byte short", kVmtool + " text" + sheet + "short.vmb out.txt",
       "section I, offset 1654: the file ends early: 15554 of 15555 text bytes", 3},
      {"a render of it", kVmtool + " render " + "t02.vmb " + kApi + "manual.ssh out.png",
       "section I, offset 1654: the file ends early", 3},
      {"the fuzz input whose instruction claimed 16 MB of text",
       kVmtool + " text" + sheet + kSource +
           "fuzz/corpus/vmb/crash-timeout-926b5db5d25ddf47dc69a434ab389ec1400d5fbe out.txt",
       "section G, offset 101: an instruction longer than any a parse keeps", 3},
      {"an entity bomb through text", kVmtool + " text" + sheet + "bomb.sgm out.txt",
       "cannot load bomb.sgm: " + scratch_.Path() +
           "/bomb.sgm at about byte 570: Can't open document 'document text over 16 MB: " +
           scratch_.Path() + "/bomb.sgm'",
       3},
      {"an entity bomb through render", kVmtool + " render bomb.sgm " + kApi + "manual.ssh out.png",
       "Can't open document 'document text over 16 MB: " + scratch_.Path() + "/bomb.sgm'", 3},
      {"marked sections nested past the limit", kVmtool + " text" + sheet + "nested.sgm out.txt",
       "cannot load nested.sgm: " + scratch_.Path() + "/nested.sgm at byte 3385: Can't open "
       "document 'marked sections nested more than 256 deep: " + scratch_.Path() + "/nested.sgm'",
       3},
      {"a style sheet that includes itself", kVmtool + " stylesheet self.ssh",
       "cannot load self.ssh: " + scratch_.Path() + "/self.ssh at byte 146: Recursive inclusion "
       "of entity 'self'",
       3},
      {"a navigator that includes itself", kVmtool + " navigator self.nav",
       "cannot load self.nav: " + scratch_.Path() + "/self.nav at byte 139: Recursive inclusion "
       "of entity 'self'",
       3},
      {"render with that navigator", kVmtool + " render --navigator self.nav " + kManual + " out.png",
       "cannot load navigator self.nav: " + scratch_.Path() + "/self.nav at byte 139: Recursive "
       "inclusion of entity 'self'",
       3},
      {"a host script's word that is no number", kVmtool + " host resize.script",
       "vmtool host: resize.script:2: a number was expected: resize w abc 10", 2},
      {"render without any font", noFonts + kVmtool + " render " + kManual + " out.png",
       "vmtool render: no font can be loaded (fontconfig finds no face for \"sans-serif\" with "
       "FONTCONFIG_FILE=" + scratch_.Path() + "/empty-fonts.conf); the output would have no text",
       5},
      {"print without any font", noFonts + kVmtool + " print --pdf out.pdf " + kManual,
       "vmtool print: no font can be loaded", 5},
      {"a text export to a full device", kVmtool + " text" + sheet + "manual.vmb /dev/full",
       "vmtool: cannot write /dev/full: No space left on device", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::remove((scratch_ / "out.png").c_str());
    std::remove((scratch_ / "out.pdf").c_str());
    EXPECT_EQ(RunIn(scratch_.Path(), row.command + " > stdout.txt 2> stderr.txt"), row.status);
    const std::string errors = test::ReadWholeFile(scratch_ / "stderr.txt");
    EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
    // Nothing half made is left where the output was asked for.
    EXPECT_FALSE(test::PathExists(scratch_ / "out.png"));
    EXPECT_FALSE(test::PathExists(scratch_ / "out.pdf"));
  }
}

// What the parser saw reaches the user of every command: its warnings on standard error, beside
// an output that is made all the same; a misspelt element of a style sheet or navigator costs
// only itself.
TEST_F(ToolFailuresTest, TheParsersWarningsReachEveryCommand) {
  scratch_.WriteFile("book.sgm",
                     "<!DOCTYPE book [<!ELEMENT book - - (p*)><!ELEMENT p - - (#PCDATA)>\n"
                     "<!ENTITY ch2 SYSTEM \"chapter2-missing.sgm\">]>\n<book><p>one</p>&ch2;</book>\n");
  scratch_.WriteFile("misspelt.ssh",
                     "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">\n"
                     "<STYLESHEET NAME=\"Misspelt\">\n"
                     "<STYLE TAG=\"PARA\"><BREAK-BEFORE><BRAEK-AFTER><A-TEXT V=\"PARA: \"></STYLE>\n"
                     "<STYLE TAG=\"TITLE\"><BREAK-AFTER></STYLE>\n</STYLESHEET>\n");
  scratch_.WriteFile("misspelt.nav",
                     "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\">\n"
                     "<TOC-DEF NAME=\"Contents\">\n<TCO BODY=\"CHAPTER\" TITLE=\"TITLE\">\n"
                     "<TOC BODY=\"SECTION\" TITLE=\"TITLE\">\n<TOC BODY=\"APPENDIX\" TITLE=\"TITLE\">\n"
                     "</TOC-DEF>\n");
  scratch_.WriteFile("nul.sgm", "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]>\n<a>one" + std::string(4096, '\0') +
                                    "two" + std::string(3, '\0') + "</a>\n");
  const std::string missing = "W4 " + scratch_.Path() + "/book.sgm:134 Can't resolve entity 'chapter2-missing.sgm'";
  struct Row {
    const char* what;
    std::string command;
    std::string output;  // a part of standard output
    std::string errors;  // a part of standard error
  };
  const Row rows[] = {
      {"text", kVmtool + " text --stylesheet " + kApi + "manual.ssh book.sgm -", "one", missing},
      {"render", kVmtool + " render book.sgm " + kApi + "manual.ssh out.png", "", missing},
      {"a misspelt property costs only itself", kVmtool + " stylesheet misspelt.ssh",
       "style PARA occur A\n  before TEXT=\"PARA: \"\n  style BREAK=Before\n",
       "W16 " + scratch_.Path() + "/misspelt.ssh:154 Undeclared element: 'BRAEK-AFTER'"},
      {"a misspelt navigator entry costs only itself", kVmtool + " navigator misspelt.nav",
       "body APPENDIX\n  group none\n    title \"TITLE\" locate 0\nbody SECTION\n",
       "W16 " + scratch_.Path() + "/misspelt.nav:107 Undeclared element: 'TCO'"},
      {"NUL bytes, told once", kVmtool + " text --stylesheet " + kApi + "manual.ssh nul.sgm -", "onetwo",
       "W55 " + scratch_.Path() + "/nul.sgm:4154 Non-SGML character number 0 dropped 4099 times, the "
       "first at byte 48 of " + scratch_.Path() + "/nul.sgm\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(RunIn(scratch_.Path(), row.command + " > stdout.txt 2> stderr.txt"), 0);
    const std::string output = test::ReadWholeFile(scratch_ / "stdout.txt");
    EXPECT_NE(output.find(row.output), std::string::npos) << output;
    const std::string errors = test::ReadWholeFile(scratch_ / "stderr.txt");
    EXPECT_NE(errors.find(row.errors), std::string::npos) << errors;
  }
}

// compile reads a document as text, render and print do, with the ENTITYRC of the tool's home
// unless one is named: a listing keeps its line ends in the compiled copy too.
TEST_F(ToolFailuresTest, CompileTakesTheHomeDefaultsOfTheOtherCommands) {
  scratch_.WriteFile("listing.sgm",
                     "<!DOCTYPE programlisting PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\" [\n"
                     "<!ELEMENT programlisting - - (#PCDATA)>]>\n<programlisting>one\ntwo</programlisting>\n");
  const std::string text = kVmtool + " text --stylesheet " + kApi + "manual.ssh ";
  ASSERT_EQ(RunIn(scratch_.Path(), kVmtool + " compile listing.sgm listing.vmb 2> /dev/null"), 0);
  ASSERT_EQ(RunIn(scratch_.Path(), text + "listing.sgm source.txt 2> /dev/null"), 0);
  ASSERT_EQ(RunIn(scratch_.Path(), text + "listing.vmb compiled.txt 2> /dev/null"), 0);
  const std::string source = test::ReadWholeFile(scratch_ / "source.txt");
  EXPECT_NE(source.find("one\r\ntwo"), std::string::npos) << source;
  EXPECT_EQ(test::ReadWholeFile(scratch_ / "compiled.txt"), source);
}

// A new file gets the mode the umask gives, a replaced one keeps its own: a PDF, a PNG, a web
// and a text export, under umasks 022, 002 and 077 and over files of mode 0644.
TEST_F(ToolFailuresTest, WrittenFilesTakeTheModeAPlainCreateWould) {
  struct Output {
    const char* name;
    std::string command;  // writes OUT
  };
  const Output outputs[] = {
      {"out.pdf", kVmtool + " print --pdf out.pdf " + kManual + " > /dev/null"},
      {"out.png", kVmtool + " render " + kManual + " out.png"},
      {"out.web", kVmtool + " web --save out.web " + kSource + "tests/fixtures/web/webs/links.web > /dev/null"},
      {"out.txt", kVmtool + " text --stylesheet " + kApi + "manual.ssh manual.vmb out.txt"},
  };
  struct Case {
    const char* umask;
    bool existing;
    int mode;
  };
  const Case cases[] = {{"022", false, 0644}, {"002", false, 0664}, {"077", false, 0600},
                        {"077", true, 0644},  {"022", true, 0640}};
  for (const Output& output : outputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(output.name) + " umask " + c.umask + (c.existing ? " over a file" : ""));
      const std::string path = scratch_ / output.name;
      std::remove(path.c_str());
      if (c.existing) {
        scratch_.WriteFile(output.name, "old");
        ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.mode)), 0);
      }
      ASSERT_EQ(RunIn(scratch_.Path(), std::string("umask ") + c.umask + " && " + output.command), 0);
      EXPECT_NE(test::ReadWholeFile(path), "old");
      EXPECT_EQ(test::FileMode(path), c.mode);
    }
  }
}

// Outputs that are no regular files are written as they are: standard output ("-") and a device.
TEST_F(ToolFailuresTest, ATextExportGoesToStandardOutputOrADevice) {
  const std::string text = kVmtool + " text --stylesheet " + kApi + "manual.ssh manual.vmb";
  ASSERT_EQ(RunIn(scratch_.Path(), text + " file.txt"), 0);
  const std::string expected = test::ReadWholeFile(scratch_ / "file.txt");
  ASSERT_GT(expected.size(), 10000u);
  EXPECT_EQ(test::CommandOutput("cd '" + scratch_.Path() + "' && " + text + " -"), expected);
  EXPECT_EQ(RunIn(scratch_.Path(), text + " /dev/null"), 0);
  EXPECT_EQ(test::CommandOutput("cd '" + scratch_.Path() + "' && " + text + " /dev/stdout | wc -c"),
            std::to_string(expected.size()) + "\n");
}

}  // namespace
}  // namespace vm
