// vmtool print: the DocBook sample with its sheet and navigator cut into pages and written as a
// PDF, the pages rendered at 50 dpi and compared with golden images made with the fixed-metric
// font (a few pixels may differ per page); the same in real fonts kept as an artifact. Exit codes
// for a missing document, a document without a navigator of its own and a folder that does not
// exist.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm {
namespace {

const std::string kSource = std::string(VM_FIXTURES_DIR) + "/../../";
const std::string kGoldens = std::string(VM_FIXTURES_DIR) + "/print/";
const std::string kArticle = kSource + "samples/docbook/article.sgml " + kSource + "data/stylesheets/docbook41.ssh";
const std::string kNavigator = "--nav " + kSource + "data/stylesheets/docbook41.nav ";
// Differing pixels a page may have against its golden: one in a thousand.
constexpr double kPixelTolerance = 0.001;

int RunCommand(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

std::unique_ptr<sys::Bitmap> ReadPng(const std::string& path) {
  std::string bytes = test::ReadWholeFile(path);
  return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The pages of the PDF as PNG files at 50 dpi without smoothing: page-1.png, page-2.png, ...
int RenderPages(const std::string& pdf, const std::string& prefix) {
  return RunCommand("pdftoppm -r 50 -aa no -aaVector no -png '" + pdf + "' '" + prefix + "'");
}

std::string PageFile(const std::string& prefix, int page, int pages) {
  // pdftoppm pads the number to the width of the last one.
  std::string number = std::to_string(page);
  std::string last = std::to_string(pages);
  while (number.size() < last.size()) number = "0" + number;
  return prefix + "-" + number + ".png";
}

// Straight into a PDF file, and through the engine's print loop on its PDF printer.
TEST(PrintCommandTest, TheArticlePrintsAsItsGoldenPages) {
  for (const char* way : {"--pdf '", "--printer 'PDF file,vmpdf,"}) {
    SCOPED_TRACE(way);
    test::ScratchDir scratch;
    const std::string pdf = scratch / "article.pdf";
    const std::string listing = scratch / "pages.txt";
    ASSERT_EQ(RunCommand("VELLUMAT_FIXED_FONTS=1 " + std::string(VM_BIN_DIR) + "/vmtool print " + kNavigator + way + pdf +
                  "' " + kArticle + " > '" + listing + "'"),
              0)
        << test::ReadWholeFile(listing);
    std::string pages = test::ReadWholeFile(listing);
    EXPECT_EQ(pages, test::ReadWholeFile(kGoldens + "article-pages.txt"));
    ASSERT_EQ(RenderPages(pdf, scratch / "page"), 0);
    int count = 0;
    while (test::PathExists(kGoldens + "article-" + std::to_string(count + 1) + ".png")) ++count;
    ASSERT_GT(count, 1);
    for (int page = 1; page <= count; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      auto golden = ReadPng(kGoldens + "article-" + std::to_string(page) + ".png");
      auto printed = ReadPng(PageFile(scratch / "page", page, count));
      ASSERT_TRUE(golden && printed);
      ASSERT_EQ(printed->Width(), golden->Width());
      ASSERT_EQ(printed->Height(), golden->Height());
      int differing = 0;
      for (int y = 0; y < golden->Height(); ++y)
        for (int x = 0; x < golden->Width(); ++x)
          differing += (printed->Pixel(x, y) & 0xFFFFFF) != (golden->Pixel(x, y) & 0xFFFFFF);
      EXPECT_LE(differing, kPixelTolerance * golden->Width() * golden->Height());
    }
    EXPECT_FALSE(test::PathExists(PageFile(scratch / "page", count + 1, count + 1)));
  }
}

// The navigator the shipped ENTITYRC associates with DocBook is the one the golden pages were
// printed with; the association names it, and its name heads the contents list (one line more).
TEST(PrintCommandTest, TheDocumentsOwnNavigatorGivesTheSamePagesUnderItsName) {
  test::ScratchDir scratch;
  const std::string listing = scratch / "pages.txt";
  ASSERT_EQ(RunCommand("VELLUMAT_FIXED_FONTS=1 " + std::string(VM_BIN_DIR) + "/vmtool print --entityrc " + kSource +
                       "data/entityrc/entityrc --doc-nav --pdf '" + (scratch / "article.pdf") + "' " + kArticle +
                       " > '" + listing + "'"),
            0);
  std::string expected = test::ReadWholeFile(kGoldens + "article-pages.txt");
  const std::string contents = "page 1 \"I\" top=184 lines=5\n";
  ASSERT_EQ(expected.rfind(contents, 0), 0u);
  expected.replace(0, contents.size(), "page 1 \"I\" top=184 lines=6\n");
  EXPECT_EQ(test::ReadWholeFile(listing), expected);
}

// The document's own pages as the listing gives them (its contents pages, numbered in roman
// figures, and the page count left out).
std::string DocumentPages(const std::string& listing) {
  std::string pages;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    std::string line = listing.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end == std::string::npos ? listing.size() : end + 1;
    size_t label = line.find('"');
    if (line.rfind("page ", 0) != 0 || label == std::string::npos) continue;
    if (line.find_first_not_of("ivxlcdmIVXLCDM", label + 1) == line.find('"', label + 1)) continue;
    pages += line.substr(label);
  }
  return pages;
}

// A navigator's SCALE is its contents list's: the document prints at its own sizes, so its pages
// are the same with or without a contents list before them.
TEST(PrintCommandTest, TheNavigatorsScaleLeavesTheDocumentsPagesAlone) {
  test::ScratchDir scratch;
  const std::string vmtool = "VELLUMAT_FIXED_FONTS=1 " + std::string(VM_BIN_DIR) + "/vmtool print ";
  auto print = [&](const std::string& options) {
    const std::string listing = scratch / "pages.txt";
    EXPECT_EQ(RunCommand(vmtool + options + " --pdf '" + (scratch / "x.pdf") + "' " + kArticle + " > '" + listing + "'"),
              0);
    return test::ReadWholeFile(listing);
  };
  const std::string alone = print("");
  ASSERT_NE(DocumentPages(alone), "");
  const std::string scaled = print(kNavigator);
  EXPECT_NE(scaled.find("\"I\""), std::string::npos) << scaled;
  EXPECT_EQ(DocumentPages(scaled), DocumentPages(alone));
  EXPECT_EQ(DocumentPages(print("--entityrc " + kSource + "data/entityrc/entityrc --doc-nav")), DocumentPages(alone));
}

TEST(PrintCommandTest, RealFontsGiveTextAPdfReaderFinds) {
  const std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  const std::string pdf = artifacts + "/article-print.pdf";
  ASSERT_EQ(RunCommand("VELLUMAT_FIXED_FONTS=0 " + std::string(VM_BIN_DIR) + "/vmtool print " + kNavigator + "--pdf '" + pdf +
                "' " + kArticle + " > /dev/null"),
            0);
  ASSERT_EQ(RunCommand("pdftoppm -r 50 -f 1 -l 1 -singlefile -png '" + pdf + "' '" + artifacts + "/article-print'"), 0);
  test::ScratchDir scratch;
  ASSERT_EQ(RunCommand("pdftotext '" + pdf + "' '" + (scratch / "text.txt") + "'"), 0);
  std::string text = test::ReadWholeFile(scratch / "text.txt");
  // The contents list names the sections with their pages; the text follows it.
  size_t contents = text.find("Why keep a notebook");
  ASSERT_NE(contents, std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("Why keep a notebook", contents + 1), std::string::npos);
  EXPECT_NE(text.find("Keeping a Field Notebook"), std::string::npos);
}

TEST(PrintCommandTest, ExitCodes) {
  test::ScratchDir scratch;
  const std::string vmtool = std::string(VM_BIN_DIR) + "/vmtool print ";
  EXPECT_EQ(RunCommand(vmtool + "--pdf x.pdf 2> /dev/null"), 2);
  EXPECT_EQ(RunCommand(vmtool + kNavigator + "--doc-nav --pdf '" + (scratch / "x.pdf") + "' " + kArticle + " 2> /dev/null"), 2);
  // An empty ENTITYRC associates no navigator with the document.
  test::ScratchDir rc;
  rc.WriteFile("empty.rc", "");
  EXPECT_EQ(RunCommand(vmtool + "--entityrc '" + (rc / "empty.rc") + "' --doc-nav --pdf '" + (scratch / "x.pdf") + "' " +
                       kArticle + " > /dev/null 2>&1"),
            3);
  EXPECT_EQ(RunCommand(vmtool + "--pdf '" + (scratch / "x.pdf") + "' '" + (scratch / "missing.sgml") + "' > /dev/null 2>&1"), 3);
  EXPECT_EQ(RunCommand(vmtool + "--pdf '" + (scratch / "no/x.pdf") + "' " + kArticle + " > /dev/null 2>&1"), 4);
  EXPECT_EQ(RunCommand(vmtool + "--printer 'PDF file,vmpdf," + (scratch / "no/x.pdf") + "' " + kArticle +
                       " > /dev/null 2>&1"),
            4);
  EXPECT_EQ(RunCommand(vmtool + "--pdf x.pdf --printer 'PDF file,vmpdf,y.pdf' " + kArticle + " 2> /dev/null"), 2);
  EXPECT_TRUE(scratch.List().empty());
}

}  // namespace
}  // namespace vm
