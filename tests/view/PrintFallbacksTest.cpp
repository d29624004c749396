// What a print does where it cannot do as the sheet or the system asks, as a reader of the PDF and
// of the messages sees it: a picture given in several forms prints once, a header region taller
// than the page prints in the body, a sheet that cannot be read (named, or the document's own) is
// refused with its reason, the system's paper is any of libpaper's or is said to be passed over,
// and a face installed only as a Type 1 file prints in one the PDF carries.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/CommandOutput.h"
#include "support/ScratchDir.h"

namespace vm {
namespace {

const std::string kSource = std::string(VM_FIXTURES_DIR) + "/../../";
const std::string kVmtool = std::string(VM_BIN_DIR) + "/vmtool";
const std::string kSheet = kSource + "data/stylesheets/docbook41.ssh";
const std::string kCatalog = "--catalog /usr/share/sgml/docbook/dtd/4.1/catalog --catalog " + kSource +
                             "data/catalog/catalog ";
const std::string kPaper = std::string(VM_FIXTURES_DIR) + "/view/print-paper/";

int RunCommand(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

// The shipped sheet with `insert` after the first occurrence of `after`.
std::string SheetWith(const std::string& after, const std::string& insert) {
  std::string text = test::ReadWholeFile(kSheet);
  const size_t at = text.find(after);
  if (at == std::string::npos) return {};
  return text.insert(at + after.size(), insert);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct Printed {
  int status = -1;
  std::string text;    // pdftotext of the PDF
  std::string errors;  // vmtool's standard error
  std::string pdf;     // the file, while the scratch folder lives
};

Printed Print(const test::ScratchDir& scratch, const std::string& arguments, const std::string& environment = "") {
  Printed printed;
  printed.pdf = scratch / "out.pdf";
  std::remove(printed.pdf.c_str());
  printed.status = RunCommand(environment + " " + kVmtool + " print " + kCatalog + arguments + " --pdf '" + printed.pdf +
                              "' > /dev/null 2> '" + (scratch / "err.txt") + "'");
  printed.errors = test::ReadWholeFile(scratch / "err.txt");
  printed.text = test::CommandOutput("pdftotext '" + printed.pdf + "' - 2>/dev/null");
  return printed;
}

// An EPS and a JPG of one picture are one picture; pictures of their own each print.
TEST(PrintFallbacksTest, APictureGivenInSeveralFormsPrintsOnce) {
  test::ScratchDir scratch;
  Printed printed = Print(scratch, "'" + kPaper + "picture-forms.sgml' '" + kSheet + "'");
  ASSERT_EQ(printed.status, 0) << printed.errors;
  EXPECT_EQ(Count(printed.text, "[Picture:"), 3u) << printed.text;
  EXPECT_EQ(printed.text.find("menuconfig.jpg"), std::string::npos) << printed.text;
  for (const char* shown : {"menuconfig.eps", "xconfig.png", "gconfig.png"})
    EXPECT_NE(printed.text.find(shown), std::string::npos) << shown;
}

// A sidebar of 300 words made the page's header: on A5 it would leave no body, so it prints in
// the body where it stood, once.
TEST(PrintFallbacksTest, AHeaderTallerThanThePagePrintsInTheBody) {
  test::ScratchDir scratch;
  scratch.WriteFile("band.ssh", SheetWith("<STYLE TAG=\"SIDEBAR\">", "\n<PRN-TYPE V=\"HEAD\">"));
  const std::string document = "'" + kPaper + "tall-band.sgml' '" + (scratch / "band.ssh") + "'";
  Printed printed = Print(scratch, "--paper a5 " + document);
  ASSERT_EQ(printed.status, 0) << printed.errors;
  const size_t before = printed.text.find("Check the cable");
  const size_t band = printed.text.find("securetty");
  const size_t after = printed.text.find("Then configure");
  ASSERT_NE(before, std::string::npos) << printed.text;
  ASSERT_NE(band, std::string::npos) << printed.text;
  ASSERT_NE(after, std::string::npos) << printed.text;
  EXPECT_LT(before, band);
  EXPECT_LT(band, after);
  EXPECT_NE(printed.text.find("ordinary user"), std::string::npos);
  EXPECT_EQ(Count(printed.text, "securetty"), 1u);
}

// A sheet that cannot be read is refused with exit status 3 and its reason, whether the command
// names it or the document's ENTITYRC association does.
TEST(PrintFallbacksTest, ASheetThatCannotBeReadIsRefusedWithItsReason) {
  test::ScratchDir scratch;
  std::string noDtd = test::ReadWholeFile(kSheet);
  noDtd.replace(0, noDtd.find('>') + 1, "<!DOCTYPE STYLESHEET SYSTEM \"nowhere/stylesheet.dtd\">");
  scratch.WriteFile("no-dtd.ssh", noDtd);
  scratch.WriteFile("self.ssh",
                    "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\" [\n"
                    "<!ENTITY self SYSTEM \"self.ssh\">\n]>\n<STYLESHEET>\n<STYLE TAG=\"PARA\"></STYLE>\n&self;\n"
                    "</STYLESHEET>\n");
  scratch.WriteFile("article.ssh", test::ReadWholeFile(kPaper + "picture-forms.sgml"));
  const std::string document = "'" + kPaper + "picture-forms.sgml'";
  struct Case {
    const char* sheet;
    const char* reason;
  } cases[] = {
      {"missing.ssh", "No such file or directory"},
      {"no-dtd.ssh", "Can't resolve DTD from 'nowhere/stylesheet.dtd'"},
      {"self.ssh", "Recursive inclusion of entity 'self'"},
      {"article.ssh", "not a style sheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    const std::string sheet = scratch / c.sheet;
    Printed named = Print(scratch, document + " '" + sheet + "'");
    EXPECT_EQ(named.status, 3);
    EXPECT_NE(named.errors.find("cannot read style sheet " + sheet + ": "), std::string::npos) << named.errors;
    EXPECT_NE(named.errors.find(c.reason), std::string::npos) << named.errors;
    scratch.WriteFile("entityrc", "PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\"\n\tSTYLESPEC \"DocBook\" \"" + sheet + "\"\n");
    Printed own = Print(scratch, "--entityrc '" + (scratch / "entityrc") + "' " + document);
    EXPECT_EQ(own.status, 3);
    EXPECT_NE(own.errors.find("cannot read the style sheet of "), std::string::npos) << own.errors;
    EXPECT_NE(own.errors.find(c.reason), std::string::npos) << own.errors;
  }
  // The same association to the shipped sheet prints.
  scratch.WriteFile("entityrc", "PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\"\n\tSTYLESPEC \"DocBook\" \"" + kSheet + "\"\n");
  EXPECT_EQ(Print(scratch, "--entityrc '" + (scratch / "entityrc") + "' " + document).status, 0);
}

// Margins of none would print to the paper's very edge: they are widened to 12 points, which
// most printers can print, and that is said once.
TEST(PrintFallbacksTest, MarginsOfNoneKeepWhatAPrinterCanPrint) {
  test::ScratchDir scratch;
  std::string sheet = test::ReadWholeFile(kSheet);
  const size_t at = sheet.find("<MARGINS ");
  ASSERT_NE(at, std::string::npos);
  sheet.replace(at, sheet.find('>', at) - at, "<MARGINS TOP=\"0\" BOTTOM=\"0\" LEFT=\"0\" RIGHT=\"0\"");
  scratch.WriteFile("edge.ssh", sheet);
  Printed printed = Print(scratch, "--paper a4 '" + kPaper + "tall-band.sgml' '" + (scratch / "edge.ssh") + "'");
  ASSERT_EQ(printed.status, 0) << printed.errors;
  EXPECT_EQ(Count(printed.errors, "engine message 66"), 1u) << printed.errors;
  const std::string boxes = test::CommandOutput("pdftotext -bbox '" + printed.pdf + "' - 2>/dev/null");
  double least = 1e9;
  int words = 0;
  for (size_t word = boxes.find("<word "); word != std::string::npos; word = boxes.find("<word ", word + 1)) {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    ASSERT_EQ(std::sscanf(boxes.c_str() + word, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                          &xMax, &yMax),
              4);
    least = std::min({least, xMin, yMin, 595.0 - xMax, 842.0 - yMax});
    ++words;
  }
  EXPECT_GT(words, 100);
  EXPECT_GE(least, 11.5);
}

// Every paper libpaper names prints on its size; a name no paper has is said, with the paper
// printed instead.
TEST(PrintFallbacksTest, ThePaperIsAnyOfLibpapersOrSaidToBePassedOver) {
  test::ScratchDir scratch;
  scratch.WriteFile("papersize", "a5\n");
  const std::string document = "'" + kPaper + "picture-forms.sgml' '" + kSheet + "' ";
  const std::string conf = "PAPERCONF='" + (scratch / "papersize") + "' ";
  struct Case {
    std::string environment;
    std::string options;
    const char* size;
    const char* said;  // on standard error, when anything
  } cases[] = {
      {"PAPERSIZE=b5 ", "", "499 x 709", nullptr},
      {"PAPERSIZE=executive ", "", "522 x 756", nullptr},
      {"PAPERSIZE= ", "--paper C5 --landscape", "649 x 459", nullptr},
      {"PAPERSIZE=Tabloid ", "", "792 x 1224", nullptr},
      {"PAPERSIZE=b5x ", "", "420 x 595", "the system's paper \"b5x\" is no paper known here; printing on A5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment + c.options);
    Printed printed = Print(scratch, c.options + " " + document, conf + c.environment);
    ASSERT_EQ(printed.status, 0) << printed.errors;
    EXPECT_NE(test::CommandOutput("pdfinfo '" + printed.pdf + "'").find(std::string(c.size) + " pts"),
              std::string::npos);
    if (c.said) {
      EXPECT_NE(printed.errors.find(c.said), std::string::npos) << printed.errors;
    } else {
      EXPECT_EQ(printed.errors, "");
    }
  }
  Printed refused = Print(scratch, "--paper b5x " + document);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.errors.find("--paper b5x: no such paper"), std::string::npos) << refused.errors;
}

// A note called from a listing is kept verbatim in the source, yet prints as the note's own
// prose: its source line end is a blank, and its lines break at blanks, not at the width.
TEST(PrintFallbacksTest, ANoteCalledFromAListingFlowsInItsOwnLines) {
  test::ScratchDir scratch;
  Printed printed = Print(scratch, "'" + kPaper + "note-in-listing.sgml' '" + kSheet + "'");
  ASSERT_EQ(printed.status, 0) << printed.errors;
  EXPECT_NE(printed.text.find("make install"), std::string::npos) << printed.text;
  EXPECT_NE(printed.text.find("the configure step chose, so it needs"), std::string::npos) << printed.text;
  // Every line of the note begins at its left: no line is a continuation of a cut one.
  const std::string boxes = test::CommandOutput("pdftotext -bbox '" + printed.pdf + "' - 2>/dev/null");
  auto left = [&](const std::string& word) {
    const size_t at = boxes.find(">" + word + "</word>");
    if (at == std::string::npos) return -1.0;
    const size_t x = boxes.rfind("xMin=\"", at);
    return std::atof(boxes.c_str() + x + 6);
  };
  EXPECT_GT(left("package"), 0) << boxes;
  EXPECT_EQ(left("package"), left("there.")) << boxes;
}

// Fonts as an older system has them: the URW families as Type 1 files only, beside Liberation and
// DejaVu. Nimbus Roman prints in its metric twin, URW Bookman (which has none) in the sans-serif;
// every face of the PDF carries its program and its text reads back.
TEST(PrintFallbacksTest, AFaceInstalledOnlyAsType1PrintsInOneThePdfCarries) {
  test::ScratchDir scratch;
  scratch.WriteFile("fonts.conf",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                    "<fontconfig>\n<dir>/usr/share/fonts/X11/Type1</dir>\n"
                    "<dir>/usr/share/fonts/truetype/liberation2</dir>\n<dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                    "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n<cachedir>" +
                        (scratch / "cache") + "</cachedir>\n</fontconfig>\n");
  const std::string environment = "VELLUMAT_FIXED_FONTS=0 FONTCONFIG_FILE='" + (scratch / "fonts.conf") + "'";
  ASSERT_NE(test::CommandOutput(environment + " fc-match -f '%{fontformat}' 'URW Bookman'"), "TrueType");
  struct Case {
    const char* family;
    const char* printedIn;
    const char* printedAs;
  } cases[] = {{"Nimbus Roman", "LiberationSerif", "Liberation Serif"}, {"URW Bookman", "DejaVuSans", "DejaVu Sans"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    std::string sheet = test::ReadWholeFile(kSheet);
    for (size_t at = sheet.find("Times New Roman"); at != std::string::npos; at = sheet.find("Times New Roman", at))
      sheet.replace(at, 15, c.family);
    scratch.WriteFile("type1.ssh", sheet);
    Printed printed = Print(scratch, "'" + kPaper + "tall-band.sgml' '" + (scratch / "type1.ssh") + "'", environment);
    ASSERT_EQ(printed.status, 0) << printed.errors;
    // One message says which family stood in for the sheet's.
    EXPECT_EQ(printed.errors, std::string("vmtool print: the font family \"") + c.family +
                                  "\" is installed only as Type 1 files, which a PDF cannot carry; printed in \"" +
                                  c.printedAs + "\"\n");
    EXPECT_NE(printed.text.find("Check the cable first."), std::string::npos) << printed.text;
    const std::string fonts = test::CommandOutput("pdffonts '" + printed.pdf + "'");
    EXPECT_NE(fonts.find(c.printedIn), std::string::npos) << fonts;
    // Every face listed (below the two heading lines) is embedded.
    size_t line = fonts.find('\n', fonts.find('\n') + 1);
    int faces = 0;
    for (size_t next; line != std::string::npos && (next = fonts.find('\n', line + 1)) != std::string::npos; line = next) {
      const std::string row = fonts.substr(line + 1, next - line - 1);
      EXPECT_NE(row.find("Identity-H       yes"), std::string::npos) << row;
      ++faces;
    }
    EXPECT_GE(faces, 3);
  }
}

}  // namespace
}  // namespace vm
