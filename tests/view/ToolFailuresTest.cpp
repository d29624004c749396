// What the tools say when they cannot do their work, as a user sees it: the exit status and the
// message on standard error, which names the file and the engine's own reason. Then the modes of
// the files they write, and outputs that are no regular files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/BmpFile.h"
#include "support/CommandOutput.h"
#include "support/ScratchDir.h"

namespace vm {
namespace {

// The constants are pasted into shell commands without quotes, so a build or source folder whose
// path holds a space would split into several words there. VM_BIN_DIR and VM_FIXTURES_DIR must be
// string literals given by the build.
const std::string kVmtool = std::string(VM_BIN_DIR) + "/vmtool";
// Climbs two folders up from the fixtures to the source root, which gives the tests files outside
// the api fixtures, such as the fuzz corpus and the web fixtures. Like kApi it ends in a slash, so
// a relative name is appended directly.
const std::string kSource = std::string(VM_FIXTURES_DIR) + "/../../";
const std::string kApi = std::string(VM_FIXTURES_DIR) + "/api/";
// The argument run shared by render and print: the catalog option, then the document, then the
// style sheet. Render commands add the output name after it, while print names its output earlier
// through --pdf.
const std::string kManual = "--catalog " + kApi + "catalog " + kApi + "manual.sgm " + kApi + "manual.ssh";

// The exit status of a shell command run in the folder.
int RunIn(const std::string& folder, const std::string& command) {
  // The cd and the command share one shell, so relative names, $PWD, umask and ulimit in the
  // command take effect in the folder and end with that shell. A failed cd skips the command and
  // yields its own non-zero status. The folder is in single quotes, so its path must not contain
  // one. WEXITSTATUS keeps just the low eight bits of the exit code, enough for the statuses 0 to
  // 5 expected here.
  return WEXITSTATUS(std::system(("cd '" + folder + "' && " + command).c_str()));
}

// Prepares a scratch folder with one good compiled manual and a set of inputs that break in known
// ways. The tests run the built vmtool in that folder through RunIn, redirect its streams to files
// there, and compare status, messages and files left behind. GoogleTest makes a new fixture object
// for each test, so files one test adds or overwrites are not seen by the next.
class ToolFailuresTest : public ::testing::Test {
 protected:
  // Runs before each test. A fatal assertion here keeps the test body from running, so a vmtool
  // that cannot compile the manual is reported once as a setup failure and not as many misleading
  // row failures.
  void SetUp() override {
    // The document is named by its full fixture path while the output name is relative, so
    // manual.vmb lands in the scratch folder and the fixtures stay untouched.
    ASSERT_EQ(RunIn(scratch_.Path(), kVmtool + " compile --catalog " + kApi + "catalog " + kApi +
                                       "manual.sgm manual.vmb"),
              0);
    compiled_ = test::ReadWholeFile(scratch_ / "manual.vmb");
    // Guards the cuts below: a file shorter than 2151 bytes would make the first substr return the
    // whole file, and t02.vmb would then not be cut at all.
    ASSERT_GT(compiled_.size(), 4096u);
    // The cut falls inside the text, which starts at offset 1654: 2151 - 1654 leaves 497 bytes,
    // the count the expected message gives out of 15555. A change to the manual or to the compiled
    // layout moves these numbers, and the rows must follow.
    std::ofstream(scratch_ / "t02.vmb", std::ios::binary) << compiled_.substr(0, 2151);
    // The text is the last thing in the compiled file, so dropping the final byte leaves 15554 of
    // 15555 text bytes. This is the smallest cut there can be, and it must be noticed as surely as
    // a large one.
    std::ofstream(scratch_ / "short.vmb", std::ios::binary)
        << compiled_.substr(0, compiled_.size() - 1);
    // Ten entities, each from a1 on made of ten references to the one before. a0 holds 12
    // characters, a1 120, and a9 12 times 10 to the ninth, about 12 billion, from a file of under
    // a kilobyte. Expansion has to stop at the text limit and not after the memory is gone.
    std::string bomb = "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)><!ENTITY a0 \"lollollollol\">";
    for (int i = 1; i < 10; ++i) {
      std::string ten;
      for (int k = 0; k < 10; ++k) ten += "&a" + std::to_string(i - 1) + ";";
      bomb += "<!ENTITY a" + std::to_string(i) + " \"" + ten + "\">";
    }
    scratch_.WriteFile("bomb.sgm", bomb + "]><a>&a9;</a>");
    // The text before the loop is 44 bytes and each section opening 13. The 257th opening
    // therefore ends at 44 + 257 * 13 = 3385, the byte the expected message names for a limit of
    // 256. With 100000 levels, a parser that recursed for each would be likely to exhaust its
    // stack.
    std::string nested = "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>";
    for (int i = 0; i < 100000; ++i) nested += "<![ INCLUDE [";
    nested += "x";
    for (int i = 0; i < 100000; ++i) nested += "]]>";
    scratch_.WriteFile("nested.sgm", nested + "</a>");
    // The entity refers to the file that declares it. The reference ends at byte 146, which is
    // where the expected message places the recursion; in self.nav the shorter names bring it to
    // byte 139. Editing either text moves its number.
    scratch_.WriteFile("self.ssh",
                       "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet "
                       "v2.00//EN\" [<!ENTITY self SYSTEM \"self.ssh\">]>\n"
                       "<STYLESHEET NAME=\"Self\">&self;</STYLESHEET>\n");
    scratch_.WriteFile("self.nav",
                       "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator "
                       "v2.00//EN\" [<!ENTITY self SYSTEM \"self.nav\">]>\n"
                       "<TOC-DEF NAME=\"Self\">&self;</TOC-DEF>\n");
    // The declaration up to the first parenthesis is 29 bytes, so the 257th parenthesis ends at 29
    // + 257 = 286, the byte in the expected message. The groups are closed properly, which leaves
    // depth as the only thing wrong with the model.
    std::string groups = "<!DOCTYPE a [<!ELEMENT a - - ";
    for (int i = 0; i < 100000; ++i) groups += "(";
    groups += "#PCDATA";
    for (int i = 0; i < 100000; ++i) groups += ")";
    scratch_.WriteFile("groups.sgm", groups + ">]><a>x</a>");
    // Opening a FIFO for reading normally blocks until a writer comes, and no one writes to this
    // one. The row that uses it runs under timeout, so a tool that waited would end with status
    // 124 instead of 3.
    ASSERT_EQ(mkfifo((scratch_ / "doc.fifo").c_str(), 0600), 0);
    // The faulty word stands on the second line so that the line number in the message is put to
    // the test too: the first line is valid and the expected place is resize.script:2.
    scratch_.WriteFile("resize.script", "window w 100 100\nresize w abc 10\n");
    // A well-formed fontconfig configuration that lists no font folders, so fontconfig finds no
    // face whatever fonts the machine has installed.
    scratch_.WriteFile("empty-fonts.conf",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                       "<fontconfig/>\n");
  }

  test::ScratchDir scratch_;
  // The bytes of manual.vmb, kept so that the damaged copies are cut from a file known to be good.
  std::string compiled_;
};

// Each row is a command that has to fail, with the exact status and a part of what it prints.
// Status 3 stands for a file that cannot be loaded, 2 for a bad word in a host script, 5 for no
// usable font and 1 for a text export that cannot be written.
TEST_F(ToolFailuresTest, EachFailureSaysWhyWithItsStatus) {
  const std::string sheet = " --stylesheet " + kApi + "manual.ssh ";
  // An assignment placed before the command sets the variable for that one process. The shell
  // expands $PWD after RunIn's cd, so it names the scratch folder, and the expected message can
  // spell out the same path.
  const std::string noFonts = "FONTCONFIG_FILE=$PWD/empty-fonts.conf ";
  struct Row {
    const char* what;
    std::string command;
    std::string message;  // a part of standard error
    int status;
  };
  // Paths appear in the messages in two forms: the name as typed after "cannot load", and the full
  // path where the engine opened the file. The expected texts hold both, so a change to either
  // form shows up here.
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
  // The rows run in one folder, one after another, and a failed expectation does not stop the
  // loop, so a single run shows every row that is wrong.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Clears what an earlier row may have left, so that a file found after the command can only be
    // this command's own. The result of remove is ignored because the file is normally absent.
    std::remove((scratch_ / "out.png").c_str());
    std::remove((scratch_ / "out.pdf").c_str());
    // The redirections bind to the vmtool command itself, not to the cd before it. Both files are
    // overwritten by each row, so they have to be read before the next one starts.
    EXPECT_EQ(RunIn(scratch_.Path(), row.command + " > stdout.txt 2> stderr.txt"), row.status);
    const std::string errors = test::ReadWholeFile(scratch_ / "stderr.txt");
    // Only a part is looked for, since standard error may carry other lines as well. On failure
    // the whole of it is printed, which shows what the tool said instead.
    EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
    // Nothing half made is left where the output was asked for.
    EXPECT_FALSE(test::PathExists(scratch_ / "out.png"));
    EXPECT_FALSE(test::PathExists(scratch_ / "out.pdf"));
  }
}

// What a user made is never overwritten, and what cannot be read is said: an output that is one of
// the inputs (the same file, a link to it, or the sheet a document names) is refused before
// anything is written; an option file that cannot be read is refused by name, one a catalog
// includes is a warning; and every refusal to write gives its reason.
TEST_F(ToolFailuresTest, OutputsNamingInputsAndUnreadableFilesAreToldAndRefused) {
  // The inputs are copied because the rows below name them as outputs. A command that did
  // overwrite its input would then damage the copy and not the fixture in the source tree.
  for (const char* name : {"manual.sgm", "manual.ssh", "manual.dtd", "manual.nav", "catalog"})
    scratch_.WriteFile(name, test::ReadWholeFile(kApi + name));
  scratch_.WriteFile("w.web", test::ReadWholeFile(kSource + "tests/fixtures/web/webs/links.web"));
  scratch_.WriteFile("d.sgm", "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>text</a>\n");
  // The link's target is relative and resolves inside the scratch folder. Its name differs from
  // d.sgm, so comparing names alone would not find that both lead to the same file.
  ASSERT_EQ(symlink("d.sgm", (scratch_ / "link.sgm").c_str()), 0);
  test::WriteBmp(scratch_ / "pic.bmp", 8, 8);
  ASSERT_EQ(mkdir((scratch_ / "folder").c_str(), 0755), 0);
  scratch_.WriteFile("ro.txt", "read-only");
  // Without write permission an open for writing fails with "Permission denied" for an ordinary
  // user. A superuser passes such permission checks, so the rows for ro.txt and ro.pdf hold only
  // when the tests do not run as root.
  ASSERT_EQ(chmod((scratch_ / "ro.txt").c_str(), 0444), 0);
  // The content begins as a PDF does, so the file counts as an earlier result of a print and the
  // permission is what is left to refuse it.
  scratch_.WriteFile("ro.pdf", "%PDF-1.4 read-only");
  ASSERT_EQ(chmod((scratch_ / "ro.pdf").c_str(), 0444), 0);
  // /dev/zero has no end, so a catalog reader that read until end of file would never return. The
  // row expects the device to be turned away as no regular file, and the run to finish with status
  // 0.
  scratch_.WriteFile("inc-zero.cat", "CATALOG \"/dev/zero\"\n");
  scratch_.WriteFile("inc-folder.cat", "CATALOG \"folder\"\n");
  // A literal of 1048576 characters opening at byte 7, counted from zero, right after the keyword
  // and a space. It is closed properly, so the warning has to be about its length and not about a
  // missing quote.
  scratch_.WriteFile("long.cat", "PUBLIC \"" + std::string(1 << 20, 'x') + "\" x.dtd\n");
  // The first literal is complete and the second, opening at byte 18, is not. The expected warning
  // names byte 18, which shows that the place of the open literal is told and not that of the
  // entry.
  scratch_.WriteFile("open.cat", "PUBLIC \"-//A//EN\" \"a.dtd\n");
  // The seed is fixed and the C++ standard defines the engine's sequence, so random.cat has the
  // same bytes on each run and the warning it provokes does not come and go.
  std::mt19937 random(102);
  std::string bytes(4096, '\0');
  // Keeps the low eight bits of each draw, so any byte value can occur, NUL and quotes included.
  for (char& c : bytes) c = static_cast<char>(random());
  scratch_.WriteFile("random.cat", bytes);
  std::string big = "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>";
  // The length before the first text character, 44 bytes, is taken here before the text is added.
  // The row for big.sgm needs it to work out where the limit is passed.
  const size_t prolog = big.size();
  // The limit is 0xFFFFFF, or 16777215, characters of text, and this goes 100 past it. The
  // expected position is 44 + 16777215 + 1 = 16777260, just after the first character that no
  // longer fits.
  big += std::string(0xFFFFFF + 100, 'x') + "</a>";
  scratch_.WriteFile("big.sgm", big);

  const std::string& here = scratch_.Path();
  const std::string manual = " --catalog catalog manual.sgm ";
  // Ends inside an open shell quote. Each use appends the output name and the closing quote, so
  // that the printer's name, driver and port reach the tool as one argument in spite of the space
  // in "PDF file".
  const std::string pdfPrinter = kVmtool + " print --catalog catalog --printer \"PDF file,vmpdf," + here + "/";
  struct Row {
    const char* what;
    std::string command;
    std::string message;  // a part of standard error
    int status;
    // Set on rows where a refusal must come before any normal output. It stays off for the runs
    // that succeed with a warning, because esis prints its listing there, and for several refusals
    // that are held to their message and status only.
    bool quiet = false;  // nothing on standard output
  };
  // Status 2 means refused before the work began, 0 finished with a warning, 4 a print or drawing
  // that could not be written, and 1 a failure of parse or gdi-demo. A message ending in a line
  // break also fixes that nothing follows on that line.
  const Row rows[] = {
      // An output that is an input.
      {"compile over its source", kVmtool + " compile d.sgm d.sgm",
       "vmtool: d.sgm is the input document d.sgm; nothing written\n", 2, true},
      {"compile through a link to its source", kVmtool + " compile d.sgm link.sgm",
       "vmtool: link.sgm is the input document d.sgm; nothing written\n", 2, true},
      {"compile over its catalog", kVmtool + " compile" + manual + "catalog",
       "vmtool: catalog is the input catalog catalog; nothing written\n", 2, true},
      {"text over its source", kVmtool + " text --stylesheet manual.ssh d.sgm d.sgm",
       "vmtool: d.sgm is the input document d.sgm; nothing written\n", 2, true},
      {"text over its style sheet", kVmtool + " text --stylesheet manual.ssh d.sgm manual.ssh",
       "vmtool: manual.ssh is the input style sheet " + here + "/manual.ssh; nothing written\n", 2, true},
      {"render with its output forgotten: the document's own sheet", kVmtool + " render" + manual + "manual.ssh",
       "vmtool: manual.ssh is the input style sheet " + here + "/manual.ssh; nothing written\n", 2, true},
      {"render's trace over the document", kVmtool + " render --trace manual.sgm" + manual + "out.png",
       "vmtool: manual.sgm is the input document manual.sgm; nothing written\n", 2, true},
      {"render over its navigator", kVmtool + " render --navigator manual.nav" + manual + "manual.ssh manual.nav",
       "vmtool: manual.nav is the input navigator " + here + "/manual.nav; nothing written\n", 2, true},
      {"render over its web", kVmtool + " render --web w.web" + manual + "w.web",
       "vmtool: w.web is the input web w.web; nothing written\n", 2, true},
      {"print over the document's own sheet", kVmtool + " print --catalog catalog --pdf manual.ssh manual.sgm",
       "vmtool: manual.ssh is the input style sheet " + here + "/manual.ssh; nothing written\n", 2, true},
      {"the PDF printer over the document", pdfPrinter + "manual.sgm\" manual.sgm",
       "vmtool: " + here + "/manual.sgm is the input document manual.sgm; nothing written\n", 2, true},
      {"a style sheet saved over itself", kVmtool + " stylesheet --write manual.ssh manual.ssh",
       "vmtool: manual.ssh is the input file manual.ssh; nothing written\n", 2, true},
      {"a navigator saved over itself", kVmtool + " navigator --write manual.nav manual.nav",
       "vmtool: manual.nav is the input file manual.nav; nothing written\n", 2, true},
      {"a web saved over itself", kVmtool + " web --save w.web w.web",
       "vmtool: w.web is the input web w.web; nothing written\n", 2, true},
      {"a picture drawn over itself", kVmtool + " picture --png pic.bmp pic.bmp",
       "vmtool: pic.bmp is the input picture pic.bmp; nothing written\n", 2, true},
      {"a graphic view saved over its picture", kVmtool + " graphic --size 50x50 --png pic.bmp pic.bmp",
       "vmtool: pic.bmp is the input picture pic.bmp; nothing written\n", 2, true},
      {"a tree saved over its document", kVmtool + " tree --size 100x100 --png d.sgm d.sgm",
       "vmtool: d.sgm is the input document d.sgm; nothing written\n", 2, true},
      // Option files that cannot be read, named by the user.
      {"a missing catalog", kVmtool + " esis --catalog nosuch.cat d.sgm",
       "vmtool: cannot read catalog nosuch.cat: No such file or directory\n", 2, true},
      {"a folder as catalog", kVmtool + " text --catalog folder --stylesheet manual.ssh d.sgm -",
       "vmtool: cannot read catalog folder: Is a directory\n", 2, true},
      {"a device as catalog", kVmtool + " render --catalog /dev/zero d.sgm manual.ssh out.png",
       "vmtool: cannot read catalog /dev/zero: not a regular file\n", 2, true},
      {"a folder as ENTITYRC", kVmtool + " compile --entityrc folder d.sgm out.vmb",
       "vmtool: cannot read ENTITYRC folder: Is a directory\n", 2, true},
      {"a missing SETUP file", kVmtool + " text --setup nosuch --stylesheet manual.ssh d.sgm -",
       "vmtool: cannot read SETUP file nosuch: No such file or directory\n", 2, true},
      {"a missing SDATA folder", kVmtool + " esis --sdata-dir nosuch d.sgm",
       "vmtool: cannot read SDATA folder nosuch: No such file or directory\n", 2, true},
      {"an SDATA folder without a map", kVmtool + " parse --sdata-dir folder d.sgm",
       "vmtool: cannot read SDATA folder folder: it holds no readable sdata.map or sdata.mpc\n", 2, true},
      {"a missing mask", kVmtool + " picture --mask nosuch pic.bmp",
       "vmtool: cannot read mask nosuch: No such file or directory\n", 2, true},
      // What a catalog includes: the run goes on without it.
      {"a catalog including a device", kVmtool + " esis --catalog inc-zero.cat d.sgm",
       "vmtool: warning: catalog /dev/zero: cannot be read: not a regular file\n", 0},
      {"a catalog including a folder", kVmtool + " esis --catalog inc-folder.cat d.sgm",
       "vmtool: warning: catalog " + here + "/folder: cannot be read: Is a directory\n", 0},
      {"a 1 MB literal", kVmtool + " esis --catalog long.cat d.sgm",
       "vmtool: warning: catalog " + here + "/long.cat: a literal at byte 7 is longer than 2000 characters; it is "
       "cut there\n", 0},
      {"an unterminated literal", kVmtool + " esis --catalog open.cat d.sgm",
       "vmtool: warning: catalog " + here + "/open.cat: a literal opened at byte 18 is not closed\n", 0},
      {"random bytes", kVmtool + " esis --catalog random.cat d.sgm", "vmtool: warning: catalog " + here + "/random.cat: ",
       0},
      // Refusals that say why.
      {"parse past the text limit", kVmtool + " parse big.sgm",
       "E0 " + here + "/big.sgm:" + std::to_string(prolog + 0xFFFFFF + 1) + " Can't open document 'document text "
       "over 16 MB",
       1, true},
      {"the PDF printer at a folder", pdfPrinter + "folder\" manual.sgm",
       "vmtool print: cannot print on PDF file,vmpdf," + here + "/folder: cannot write " + here +
           "/folder: Is a directory\n",
       4},
      {"the PDF printer in a missing folder", pdfPrinter + "none/out.pdf\" manual.sgm",
       "cannot write " + here + "/none/out.pdf: No such file or directory\n", 4},
      {"the PDF printer at a read-only file", pdfPrinter + "ro.pdf\" manual.sgm",
       "cannot write " + here + "/ro.pdf: Permission denied\n", 4},
      {"render's trace at a read-only file", kVmtool + " render --trace ro.txt" + manual + "out.png",
       "vmtool render: cannot write ro.txt: Permission denied\n", 4, true},
      {"graphic at a folder", kVmtool + " graphic --size 50x50 --png folder pic.bmp",
       "vmtool graphic: cannot write folder: Is a directory\n", 4},
      {"tree at a folder", kVmtool + " tree --size 100x100 --png folder d.sgm",
       "vmtool tree: cannot write folder: Is a directory\n", 4},
      {"gdi-demo at a folder", kVmtool + " gdi-demo folder", "vmtool: cannot write folder: Is a directory\n", 1, true},
  };
  // The files that must come through every row byte for byte. The link is not in the list, since
  // reading it would only read d.sgm again; it has a check of its own in the loop.
  const char* const kept[] = {"manual.sgm", "manual.ssh", "manual.nav", "catalog", "w.web", "d.sgm", "pic.bmp", "ro.txt"};
  // Taken after all the files are made and before the first command, so the comparison is with the
  // untouched state and not with what an earlier row left.
  std::map<std::string, std::string> before;
  for (const char* name : kept) before[name] = test::ReadWholeFile(scratch_ / name);
  // Nothing is restored between rows. Each command is expected to leave the folder's inputs as
  // they were, and later rows rely on that.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(RunIn(here, row.command + " > stdout.txt 2> stderr.txt"), row.status);
    const std::string errors = test::ReadWholeFile(scratch_ / "stderr.txt");
    EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
    if (row.quiet) {
      EXPECT_EQ(test::ReadWholeFile(scratch_ / "stdout.txt"), "");
    }
    // Compared after each row and not once at the end, so the trace names the first command that
    // changed a file.
    for (const char* name : kept) EXPECT_EQ(test::ReadWholeFile(scratch_ / name), before[name]) << name;
    // lstat looks at the link itself, where stat would follow it. A tool that wrote a new file and
    // renamed it over link.sgm would leave d.sgm intact and pass the comparison above, yet the
    // link would be gone.
    struct stat link {};
    EXPECT_TRUE(lstat((scratch_ / "link.sgm").c_str(), &link) == 0 && S_ISLNK(link.st_mode));
    // No row here may make out.png or out.vmb, so they are not removed between rows; one left by
    // any command fails this row and those after it.
    EXPECT_FALSE(test::PathExists(scratch_ / "out.png"));
    EXPECT_FALSE(test::PathExists(scratch_ / "out.vmb"));
  }
}

// A run's output is compared with every file the run read, not only those its command line names:
// a chapter, the DTD, a catalog a catalog includes, the navigator the ENTITYRC names, a picture
// the document draws. An output already there that is not of the command's own kind (PNG for
// render and picture, PDF for print, VMB01 for compile) is no earlier result of it and is refused
// too: a forgotten output name that lands on a sheet stays a sheet.
TEST_F(ToolFailuresTest, OutputsOverFilesTheRunReadOrOfAnotherKindAreRefused) {
  for (const char* name : {"manual.sgm", "manual.ssh", "manual.dtd", "manual.nav", "catalog", "entityrc"})
    scratch_.WriteFile(name, test::ReadWholeFile(kApi + name));
  // The picture is declared in the DTD and the chapter in the document's own subset. Neither file
  // is on the command line, so the tool can know of them only from what the load opened.
  scratch_.WriteFile("book.dtd", "<!ELEMENT book - - (#PCDATA)><!NOTATION BMP SYSTEM>"
                                 "<!ENTITY pic SYSTEM \"pic.bmp\" NDATA BMP>\n");
  scratch_.WriteFile("book.sgm", "<!DOCTYPE book SYSTEM \"book.dtd\" [<!ENTITY ch SYSTEM \"ch.sgm\">]>"
                                 "<book>&ch; &pic;</book>\n");
  scratch_.WriteFile("ch.sgm", "The chapter's own text.\n");
  scratch_.WriteFile("book.ssh", "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
                                 "<STYLESHEET NAME=\"Book\"><STYLE TAG=\"BOOK\"><BREAK-BEFORE></STYLE></STYLESHEET>\n");
  test::WriteBmp(scratch_ / "pic.bmp", 8, 8);
  scratch_.WriteFile("inner.cat", "-- included by top.cat --\n");
  scratch_.WriteFile("top.cat", "CATALOG \"inner.cat\"\n");
  // An empty file is of every kind: only its being read keeps it.
  scratch_.WriteFile("hollow-ch.sgm", "");
  // The same book with a chapter of no bytes. Since an empty output passes the check of its kind,
  // a refusal here can come only from the record of files read.
  scratch_.WriteFile("hollow.sgm", "<!DOCTYPE book SYSTEM \"book.dtd\" [<!ENTITY ch SYSTEM \"hollow-ch.sgm\">]>"
                                   "<book>&ch;</book>\n");
  // A document with one hotspot over pic.bmp, linked to the element whose text is the empty
  // chapter. It lets the picture command read hollow-ch.sgm through --hotspots while its own input
  // is only the bitmap.
  scratch_.WriteFile("hot.sgm", "<!DOCTYPE h [<!NOTATION BMP SYSTEM><!ENTITY pic SYSTEM \"pic.bmp\" NDATA BMP>"
                                "<!ENTITY ch SYSTEM \"hollow-ch.sgm\"><!ELEMENT h - - (hs, t)>"
                                "<!ELEMENT (hs|t) - - (#PCDATA)><!ATTLIST hs MEROK-AF NAME #FIXED HOTSPOT "
                                "GRAPHIC ENTITY #REQUIRED LINKEND IDREF #REQUIRED RX CDATA #IMPLIED RY CDATA #IMPLIED "
                                "RW CDATA #IMPLIED RH CDATA #IMPLIED><!ATTLIST t ID ID #REQUIRED>]>"
                                "<h><hs graphic=pic linkend=t rx=0 ry=0 rw=900 rh=900></hs><t id=t>&ch;</t></h>\n");
  // A metafile the CGM filter opens by its path.
  scratch_.WriteFile("clear.cgm", "BEGMF 'clear text';\nENDMF;\n");
  scratch_.WriteFile("drawn.sgm", "<!DOCTYPE book [<!ELEMENT book - - (#PCDATA)><!NOTATION CGM SYSTEM>"
                                  "<!ENTITY d SYSTEM \"clear.cgm\" NDATA CGM>]><book>Drawn: &d;</book>\n");
  const std::string& here = scratch_.Path();
  // There is no status field as in the other tables: every row is a refusal, and the loop expects
  // status 2 for all of them.
  struct Row {
    const char* what;
    std::string command;
    std::string message;  // a part of standard error
  };
  // A file that was read is reported by its full path, while the output is given as typed. Where a
  // file is both read and of the wrong kind, the message shows which check spoke first: text over
  // ch.sgm is told as an input, compile over the same file as no VMB01 file.
  const Row rows[] = {
      // Files the run read.
      {"text over a chapter the document includes", kVmtool + " text book.sgm ch.sgm",
       "vmtool: ch.sgm is the input file " + here + "/ch.sgm; nothing written\n"},
      {"text over the document's DTD", kVmtool + " text book.sgm book.dtd",
       "vmtool: book.dtd is the input file " + here + "/book.dtd; nothing written\n"},
      {"text over a catalog the named one includes", kVmtool + " text --catalog top.cat book.sgm inner.cat",
       "vmtool: inner.cat is the input file " + here + "/inner.cat; nothing written\n"},
      {"render's trace over a picture the document draws",
       kVmtool + " render --trace pic.bmp book.sgm book.ssh out.png",
       "vmtool: pic.bmp is the input file " + here + "/pic.bmp; nothing written\n"},
      {"print over the navigator the ENTITYRC names",
       kVmtool + " print --catalog catalog --entityrc entityrc --doc-nav --pdf manual.nav manual.sgm",
       "vmtool: manual.nav is the input navigator " + here + "/manual.nav; nothing written\n"},
      {"render's trace over a metafile the document draws",
       kVmtool + " render --trace clear.cgm drawn.sgm book.ssh out.png",
       "vmtool: clear.cgm is the input file " + here + "/clear.cgm; nothing written\n"},
      // Read during the load, not before: the empty chapter passes the first check.
      {"compile over an empty chapter", kVmtool + " compile hollow.sgm hollow-ch.sgm",
       "vmtool: hollow-ch.sgm is the input file " + here + "/hollow-ch.sgm; nothing written\n"},
      {"a picture drawn over an empty chapter of its hotspots' document",
       kVmtool + " picture --hotspots hot.sgm --png hollow-ch.sgm pic.bmp",
       "vmtool: hollow-ch.sgm is the input file " + here + "/hollow-ch.sgm; nothing written\n"},
      // Files of another kind.
      {"compile over a chapter", kVmtool + " compile book.sgm ch.sgm",
       "vmtool: ch.sgm is no compiled (VMB01) file; nothing written (remove it first to replace it)\n"},
      {"print over a picture", kVmtool + " print --pdf pic.bmp book.sgm",
       "vmtool: pic.bmp is no PDF file; nothing written"},
      {"render with its output forgotten: a sheet the document does not use",
       kVmtool + " render --catalog catalog book.sgm manual.ssh",
       "vmtool: manual.ssh is no PNG file; nothing written"},
      {"print with its output forgotten: a sheet", kVmtool + " print --pdf book.ssh book.sgm",
       "vmtool: book.ssh is no PDF file; nothing written"},
      {"a picture drawn over a document", kVmtool + " picture --png book.sgm pic.bmp",
       "vmtool: book.sgm is no PNG file; nothing written"},
      {"a tree over a sheet", kVmtool + " tree --size 100x100 --png book.ssh book.sgm",
       "vmtool: book.ssh is no PNG file; nothing written"},
      {"a graphic view over a sheet", kVmtool + " graphic --size 50x50 --png book.ssh pic.bmp",
       "vmtool: book.ssh is no PNG file; nothing written"},
      {"a dialog over a sheet", kVmtool + " dialog input --png book.ssh Caption Label",
       "vmtool: book.ssh is no PNG file; nothing written"},
  };
  // The files the rows aim at, together with book.sgm. hollow-ch.sgm belongs here although it is
  // empty, because a write to it would give it content.
  const char* const kept[] = {"ch.sgm",   "book.dtd",   "inner.cat", "pic.bmp",      "manual.nav",
                              "manual.ssh", "book.ssh", "book.sgm", "clear.cgm", "hollow-ch.sgm"};
  std::map<std::string, std::string> before;
  for (const char* name : kept) before[name] = test::ReadWholeFile(scratch_ / name);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(RunIn(here, row.command + " > stdout.txt 2> stderr.txt"), 2);
    const std::string errors = test::ReadWholeFile(scratch_ / "stderr.txt");
    EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
    for (const char* name : kept) EXPECT_EQ(test::ReadWholeFile(scratch_ / name), before[name]) << name;
    // Two of the trace rows name out.png as their real output. Refusing the trace has to stop the
    // picture as well, so that no half of the result appears.
    EXPECT_FALSE(test::PathExists(scratch_ / "out.png"));
  }
  // An output of the command's own kind, or an empty file, is replaced as before.
  ASSERT_EQ(RunIn(here, kVmtool + " compile book.sgm book.vmb"), 0);
  // The run before this one made book.vmb, so this one meets a compiled file and has to replace
  // it. Without this check, a tool that refused every existing output would still pass the rows
  // above.
  EXPECT_EQ(RunIn(here, kVmtool + " compile book.sgm book.vmb"), 0);
  scratch_.WriteFile("empty.png", "");
  EXPECT_EQ(RunIn(here, kVmtool + " picture --png empty.png pic.bmp"), 0);
  // The first picture run replaces an empty file and the second a real PNG, the one the first has
  // just written. Both kinds of acceptable earlier output are covered with one name.
  EXPECT_EQ(RunIn(here, kVmtool + " picture --png empty.png pic.bmp"), 0);
}

// What the parser saw reaches the user of every command: its warnings on standard error, beside
// an output that is made all the same; a misspelt element of a style sheet or navigator costs
// only itself.
TEST_F(ToolFailuresTest, TheParsersWarningsReachEveryCommand) {
  // The chapter named by the entity does not exist. The reference to it ends at byte 134, the
  // position in the expected warning, while the paragraph before it must still reach the output.
  scratch_.WriteFile("book.sgm",
                     "<!DOCTYPE book [<!ELEMENT book - - (p*)><!ELEMENT p - - (#PCDATA)>\n"
                     "<!ENTITY ch2 SYSTEM \"chapter2-missing.sgm\">]>\n<book><p>one</p>&ch2;</book>\n");
  // BRAEK-AFTER sits between two valid properties of one style. The expected listing has both
  // neighbours, the break before and the text, which shows that reading went on after the unknown
  // element.
  scratch_.WriteFile("misspelt.ssh",
                     "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">\n"
                     "<STYLESHEET NAME=\"Misspelt\">\n"
                     "<STYLE TAG=\"PARA\"><BREAK-BEFORE><BRAEK-AFTER><A-TEXT V=\"PARA: \"></STYLE>\n"
                     "<STYLE TAG=\"TITLE\"><BREAK-AFTER></STYLE>\n</STYLESHEET>\n");
  // TCO is unknown, so the entry for CHAPTER is lost, but SECTION and APPENDIX after it must
  // survive. The listing gives APPENDIX first although the file has SECTION first, so the expected
  // text follows the listing's order.
  scratch_.WriteFile("misspelt.nav",
                     "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\">\n"
                     "<TOC-DEF NAME=\"Contents\">\n<TCO BODY=\"CHAPTER\" TITLE=\"TITLE\">\n"
                     "<TOC BODY=\"SECTION\" TITLE=\"TITLE\">\n<TOC BODY=\"APPENDIX\" TITLE=\"TITLE\">\n"
                     "</TOC-DEF>\n");
  // The NULs are added as counted strings because a plain literal would end at the first one. The
  // first lies at byte 48 and there are 4096 + 3 = 4099 in all. The warning is placed at byte
  // 4154, the end of the closing tag, so it comes after the last of them and can give the total.
  scratch_.WriteFile("nul.sgm", "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]>\n<a>one" + std::string(4096, '\0') +
                                    "two" + std::string(3, '\0') + "</a>\n");
  const std::string missing = "W4 " + scratch_.Path() + "/book.sgm:134 Can't resolve entity 'chapter2-missing.sgm'";
  struct Row {
    const char* what;
    std::string command;
    std::string output;  // a part of standard output
    std::string errors;  // a part of standard error
  };
  // The render row has an empty output part, which any text contains, so only its warning and
  // status are tested. The two misspelt rows need no document, as the stylesheet and navigator
  // commands read their file directly.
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
    // Each of these runs must succeed: a warning alone must not turn into a failing status.
    EXPECT_EQ(RunIn(scratch_.Path(), row.command + " > stdout.txt 2> stderr.txt"), 0);
    const std::string output = test::ReadWholeFile(scratch_ / "stdout.txt");
    EXPECT_NE(output.find(row.output), std::string::npos) << output;
    const std::string errors = test::ReadWholeFile(scratch_ / "stderr.txt");
    EXPECT_NE(errors.find(row.errors), std::string::npos) << errors;
  }
}

// Every command reads a document with the same defaults (the catalog, ENTITYRC and SDATA map of
// the tool's home unless others are named): a listing keeps its line ends and an SDATA entity its
// replacement in the compiled copy, in its text and in its tree, as in the source's.
TEST_F(ToolFailuresTest, EveryCommandTakesTheSameDefaults) {
  // Small enough to count by hand: the file has 255 bytes and its text, "one", a line end and "two
  // & three", 15 characters. The parse check at the end of the test expects just these numbers.
  scratch_.WriteFile("listing.sgm",
                     "<!DOCTYPE programlisting PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\" [\n"
                     "<!ENTITY % ISOnum PUBLIC \"ISO 8879:1986//ENTITIES Numeric and Special Graphic//EN\">\n"
                     "%ISOnum;\n<!ELEMENT programlisting - - (#PCDATA)>]>\n"
                     "<programlisting>one\ntwo &amp; three</programlisting>\n");
  // Holds only a comment. Naming it replaces the default catalog with one that has no entries, so
  // what still works with it cannot have come from a catalog entry.
  scratch_.WriteFile("empty.cat", "-- no entries --\n");
  const std::string text = kVmtool + " text --stylesheet " + kApi + "manual.ssh ";
  // The compile names the empty catalog while the two text runs after it name none. The warnings
  // go to /dev/null because only the results are compared.
  ASSERT_EQ(RunIn(scratch_.Path(), kVmtool + " compile --catalog empty.cat listing.sgm listing.vmb 2> /dev/null"), 0);
  ASSERT_EQ(RunIn(scratch_.Path(), text + "listing.sgm source.txt 2> /dev/null"), 0);
  ASSERT_EQ(RunIn(scratch_.Path(), text + "listing.vmb compiled.txt 2> /dev/null"), 0);
  const std::string source = test::ReadWholeFile(scratch_ / "source.txt");
  // Checked before the comparison with the compiled copy, since two equally wrong exports would be
  // equal too. The text export writes the line end as CR LF, and &amp; has become a plain
  // ampersand.
  EXPECT_NE(source.find("one\r\ntwo & three"), std::string::npos) << source;
  EXPECT_EQ(test::ReadWholeFile(scratch_ / "compiled.txt"), source);
  // These options widen the listing, so that a difference between the source and the compiled copy
  // has more places to show than in the bare tree.
  const std::string esis = kVmtool + " esis --catalog empty.cat --positions --marks --all-attrs --styles --model ";
  const std::string sourceTree = test::CommandOutput("cd '" + scratch_.Path() + "' && " + esis + "listing.sgm 2> /dev/null");
  // The listing writes a line end as a backslash and an n, not as a real line break, hence the
  // doubled backslash here.
  EXPECT_NE(sourceTree.find("-one\\ntwo & three\n"), std::string::npos) << sourceTree;
  EXPECT_EQ(test::CommandOutput("cd '" + scratch_.Path() + "' && " + esis + "listing.vmb 2> /dev/null"), sourceTree);
  EXPECT_EQ(test::CommandOutput("cd '" + scratch_.Path() + "' && " + kVmtool + " parse --catalog empty.cat listing.sgm"),
            "bytes 255 elements 1 text 15\n");
}

// A new file gets the mode the umask gives, a replaced one keeps its own: a PDF, a PNG, a web
// and a text export, under umasks 022, 002 and 077 and over files of mode 0644.
TEST_F(ToolFailuresTest, WrittenFilesTakeTheModeAPlainCreateWould) {
  struct Output {
    const char* name;
    std::string command;  // writes OUT
    // Where the command checks the kind of an existing output, this has to pass as one: the PDF
    // begins with %PDF and the PNG with its eight signature bytes. Otherwise the tool would refuse
    // to replace it, and the mode could not be tested.
    std::string old;      // an earlier output of the same kind
  };
  const Output outputs[] = {
      {"out.pdf", kVmtool + " print --pdf out.pdf " + kManual + " > /dev/null", "%PDF-old"},
      {"out.png", kVmtool + " render " + kManual + " out.png", std::string("\x89PNG\r\n\x1a\n", 8) + "old"},
      {"out.web", kVmtool + " web --save out.web " + kSource + "tests/fixtures/web/webs/links.web > /dev/null",
       "old"},
      {"out.txt", kVmtool + " text --stylesheet " + kApi + "manual.ssh manual.vmb out.txt", "old"},
  };
  struct Case {
    const char* umask;
    bool existing;
    // For a new file the mode expected from the umask; for an existing one the mode it is given
    // beforehand and has to keep.
    int mode;
  };
  // A plain create asks for 0666 and the umask takes bits away: 022 leaves 0644, 002 leaves 0664
  // and 077 leaves 0600. The two cases over a file use modes the umask would not produce, 0644
  // under 077 and 0640 under 022, so a file created anew in its place would be found out.
  const Case cases[] = {{"022", false, 0644}, {"002", false, 0664}, {"077", false, 0600},
                        {"077", true, 0644},  {"022", true, 0640}};
  for (const Output& output : outputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(output.name) + " umask " + c.umask + (c.existing ? " over a file" : ""));
      const std::string path = scratch_ / output.name;
      // The previous case left its file here with another mode, and a case for a new file needs
      // the name to be free.
      std::remove(path.c_str());
      if (c.existing) {
        scratch_.WriteFile(output.name, output.old);
        // WriteFile creates the file under the test's own umask, so the mode is set explicitly to
        // be the same on every machine.
        ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.mode)), 0);
      }
      // The umask is set in the command's shell, so it applies to vmtool alone and the test
      // process keeps its own.
      ASSERT_EQ(RunIn(scratch_.Path(), std::string("umask ") + c.umask + " && " + output.command), 0);
      // Proves that the file was really rewritten. Without it, a command that left the old file
      // alone would pass the check of the kept mode.
      EXPECT_NE(test::ReadWholeFile(path), output.old);
      EXPECT_EQ(test::FileMode(path), c.mode);
    }
  }
}

// Outputs that are no regular files are written as they are: standard output ("-") and a device.
TEST_F(ToolFailuresTest, ATextExportGoesToStandardOutputOrADevice) {
  const std::string text = kVmtool + " text --stylesheet " + kApi + "manual.ssh manual.vmb";
  // The export to a regular file is the reference for the other ways out, so it runs first and has
  // to succeed.
  ASSERT_EQ(RunIn(scratch_.Path(), text + " file.txt"), 0);
  const std::string expected = test::ReadWholeFile(scratch_ / "file.txt");
  // An empty or cut reference would make the comparisons below agree too easily.
  ASSERT_GT(expected.size(), 10000u);
  EXPECT_EQ(test::CommandOutput("cd '" + scratch_.Path() + "' && " + text + " -"), expected);
  EXPECT_EQ(RunIn(scratch_.Path(), text + " /dev/null"), 0);
  // Here /dev/stdout is the pipe to wc, so the tool writes to something it can neither seek in nor
  // replace by a rename. The byte count must match the regular export, with nothing lost or added.
  EXPECT_EQ(test::CommandOutput("cd '" + scratch_.Path() + "' && " + text + " /dev/stdout | wc -c"),
            std::to_string(expected.size()) + "\n");
  // A device is written through, never taken for an input: not even for an input that is the
  // same device (an SDATA folder whose source map is silenced by a link to /dev/null, read
  // through its compiled map).
  ASSERT_EQ(mkdir((scratch_ / "quiet").c_str(), 0755), 0);
  // Taken from the sdata folder beside the built tool. The compiled map gives the folder usable
  // content, since sdata.map leads to /dev/null and reads as empty.
  scratch_.WriteFile("quiet/sdata.mpc", test::ReadWholeFile(std::string(VM_BIN_DIR) + "/sdata/sdata.mpc"));
  ASSERT_EQ(symlink("/dev/null", (scratch_ / "quiet/sdata.map").c_str()), 0);
  EXPECT_EQ(RunIn(scratch_.Path(), kVmtool + " compile --sdata-dir quiet " + kApi + "plain.sgm /dev/null"), 0);
}

// A limit passed is told as the limit it is: a long chain of catalogs or ENTITYRC files is an
// error of the file naming the next (messages 12 and 14, the warning naming the limit), no
// recursion; an ENTITYRC read in part says why, as a catalog does; a word of the tokenizer's
// full length is no cut word; a marked section the document's end closed is told; a missing
// hotspot document is missing; and a print that finds no room keeps the reason.
TEST_F(ToolFailuresTest, LimitsAndReasonsAreToldAsTheyAre) {
  const std::string& here = scratch_.Path();
  scratch_.WriteFile("d.sgm", "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>text</a>\n");
  // c0.cat names c1.cat and so on up to c299.cat, which names a c300.cat that does not exist. With
  // a limit of 64 the files c0 to c63 are read and c63 is the one blamed for naming c64, so the
  // missing end of the chain is not reached.
  for (int i = 0; i < 300; ++i)
    scratch_.WriteFile("c" + std::to_string(i) + ".cat", "CATALOG \"c" + std::to_string(i + 1) + ".cat\"\n");
  std::string wide;
  // Many files side by side instead of nested, which meets the limit on their number and not on
  // depth. wide.cat counts as one, so w0 to w254 make up the 256 and w255 is the first not read.
  for (int i = 0; i < 300; ++i) {
    scratch_.WriteFile("w" + std::to_string(i) + ".cat", "PUBLIC \"-//W" + std::to_string(i) + "//EN\" w.dtd\n");
    wide += "CATALOG \"w" + std::to_string(i) + ".cat\"\n";
  }
  scratch_.WriteFile("wide.cat", wide);
  // The same chain for ENTITYRC files, with e0 to e63 read and e64 refused. 70 files are enough to
  // pass the limit of 64.
  for (int i = 0; i < 70; ++i)
    scratch_.WriteFile("e" + std::to_string(i) + ".rc", "ENTITYRC \"e" + std::to_string(i + 1) + ".rc\"\n");
  scratch_.WriteFile("open.rc", "PUBLIC \"open literal\n");
  // A pair on either side of the limit: 2000 characters fit whole and must bring no warning, while
  // 2001 are cut and must be told. The word starts at byte 18, after the keyword and the literal.
  scratch_.WriteFile("word2000.cat", "PUBLIC \"-//A//EN\" " + std::string(2000, 'w') + "\n");
  scratch_.WriteFile("word2001.cat", "PUBLIC \"-//A//EN\" " + std::string(2001, 'w') + "\n");
  // The prolog and start tag take 44 bytes and "text " five more, so the section's opening mark
  // ends at byte 52. The warning has to point there, where the section was opened, and not to the
  // end of the document.
  scratch_.WriteFile("section.sgm", "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>text <![ INCLUDE [ inside</a>\n");
  scratch_.WriteFile("closed.sgm", "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>text <![ INCLUDE [ inside ]]></a>\n");
  for (const char* name : {"manual.sgm", "manual.ssh", "manual.dtd", "catalog"})
    scratch_.WriteFile(name, test::ReadWholeFile(kApi + name));
  test::WriteBmp(scratch_ / "pic.bmp", 8, 8);
  // Writing past two blocks fails as a full disk does, with the reason of its own.
  const std::string small = "ulimit -f 2 && trap '' XFSZ && ";
  struct Row {
    const char* what;
    std::string command;
    std::vector<std::string> said;     // parts of standard error
    // Guards against a message that is true but misleading, such as a chain told as "Recursive"
    // when no file includes itself, or a bare "the write failed" beside the real reason.
    std::vector<std::string> notSaid;  // what must not be there
    int status;
  };
  // In the rows with no room the shell ignores the signal for an oversized file, and an ignored
  // signal stays ignored in the program it starts. The write then returns an error that vmtool can
  // report as "File too large"; otherwise the signal would end it without a word.
  const Row rows[] = {
      {"a chain of 300 catalogs", kVmtool + " esis --catalog c0.cat d.sgm",
       {"vmtool: engine message 12: Error in CATALOG\n",
        "vmtool: warning: catalog " + here + "/c63.cat: catalogs nested more than 64 deep: " + here +
            "/c64.cat not read\n"},
       {"Recursive"}, 0},
      {"a catalog of 300 catalogs", kVmtool + " esis --catalog wide.cat d.sgm",
       {"vmtool: engine message 12: Error in CATALOG\n",
        "vmtool: warning: catalog " + here + "/wide.cat: more than 256 catalog files in one load: " + here +
            "/w255.cat not read\n"},
       {"Recursive"}, 0},
      {"a chain of 70 ENTITYRC files", kVmtool + " esis --entityrc e0.rc d.sgm",
       {"vmtool: engine message 14: Error in ENTITYRC\n",
        "vmtool: warning: ENTITYRC " + here + "/e63.rc: ENTITYRC files nested more than 64 deep: " + here +
            "/e64.rc not read\n"},
       {"Recursive"}, 0},
      {"an ENTITYRC with an open literal", kVmtool + " esis --entityrc open.rc d.sgm",
       {"vmtool: warning: ENTITYRC " + here + "/open.rc: a literal opened at byte 7 is not closed\n"}, {}, 0},
      {"a word of 2000 characters", kVmtool + " esis --catalog word2000.cat d.sgm", {}, {"longer than"}, 0},
      {"a word of 2001 characters", kVmtool + " esis --catalog word2001.cat d.sgm",
       {"vmtool: warning: catalog " + here + "/word2001.cat: a word at byte 18 is longer than 2000 characters; it "
        "is cut there\n"},
       {}, 0},
      {"a marked section open at the end", kVmtool + " parse section.sgm",
       {"W57 " + here + "/section.sgm:52 Marked section not closed before the end of the document\n"}, {}, 0},
      {"a marked section closed", kVmtool + " parse closed.sgm", {}, {"W57"}, 0},
      {"hotspots of a missing document", kVmtool + " picture --hotspots nosuch.sgm pic.bmp",
       {"vmtool: cannot load the document nosuch.sgm: the file does not exist\n"}, {"no hotspot"}, 1},
      {"print --pdf with no room", small + kVmtool + " print --catalog catalog --pdf out.pdf manual.sgm",
       {"vmtool print: cannot write out.pdf: File too large\n"}, {"the write failed"}, 4},
      {"the PDF printer with no room",
       small + kVmtool + " print --catalog catalog --printer \"PDF file,vmpdf," + here + "/out.pdf\" manual.sgm",
       {"cannot write " + here + "/out.pdf: File too large\n"}, {"the write failed"}, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(RunIn(here, row.command + " > stdout.txt 2> stderr.txt"), row.status);
    const std::string errors = test::ReadWholeFile(scratch_ / "stderr.txt");
    // Each part is searched for on its own, so the order of the messages and other lines between
    // them do not matter. An empty list checks nothing, which suits rows that are only about what
    // must not be said.
    for (const std::string& part : row.said) EXPECT_NE(errors.find(part), std::string::npos) << errors;
    for (const std::string& part : row.notSaid) EXPECT_EQ(errors.find(part), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace vm
