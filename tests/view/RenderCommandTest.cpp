// vmtool render: exit codes, the PNG's size, its background and text pixels, the traces of a
// fixture and of the DocBook sample against goldens read by hand, and a DocBook fixture against
// its golden image.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gdi/Fonts.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm {
namespace {

const std::string kFixtures = std::string(VM_FIXTURES_DIR) + "/view/";
const std::string kSource = std::string(VM_FIXTURES_DIR) + "/../../";
constexpr uint32_t kPageColour = 0xFFFFF0C0;  // render.ssh's PAGE-COLOR

int RunRender(const std::string& arguments, const std::string& errors = "/dev/null") {
  std::string command =
      std::string(VM_BIN_DIR) + "/vmtool render " + arguments + " > /dev/null 2> '" + errors + "'";
  return WEXITSTATUS(std::system(command.c_str()));
}

std::unique_ptr<sys::Bitmap> ReadPng(const std::string& path) {
  std::string bytes = test::ReadWholeFile(path);
  return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Whether a row in [top, bottom) holds a pixel other than the background.
bool RowsHoldText(const sys::Bitmap& picture, int top, int bottom, uint32_t background) {
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.Pixel(x, y) != background) return true;
  return false;
}

// Fails, never skips, when the faces of real-font rendering are missing.
void RequireLiberationFonts() {
  for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"}) {
    bool found = false;
    for (const gdi::FontFamilyInfo& info : gdi::EnumFontFamilies()) found = found || info.name == family;
    ASSERT_TRUE(found) << "fonts-liberation2 missing: run ./setup.sh";
  }
}

TEST(RenderCommandTest, ExitCodes) {
  test::ScratchDir scratch;
  const std::string doc = kFixtures + "render.sgm";
  const std::string sheet = kFixtures + "render.ssh";
  const std::string out = scratch / "out.png";
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"", 2},
      {doc, 2},  // no output file
      {"--width 0 " + doc + " " + out, 2},
      {"--height x " + doc + " " + out, 2},
      {doc + " " + sheet + " " + out + " extra.png", 2},
      {scratch / "missing.sgm" + " " + out, 3},
      {doc + " " + scratch / "missing.ssh" + " " + out, 3},
      {doc + " " + sheet + " " + scratch / "no-folder/out.png", 4},
      {"--fixed-fonts " + doc + " " + sheet + " " + out, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RunRender(c.arguments), c.status) << c.arguments;
}

TEST(RenderCommandTest, TheFixtureShowsItsPageColourAndText) {
  RequireLiberationFonts();
  test::ScratchDir scratch;
  for (const char* fonts : {"", "--fixed-fonts"}) {
    std::string out = scratch / "fixture.png";
    std::string arguments = std::string(fonts) + " --width 640 --height 480 " + kFixtures + "render.sgm " +
                            kFixtures + "render.ssh " + out;
    ASSERT_EQ(RunRender(arguments), 0) << arguments;
    std::unique_ptr<sys::Bitmap> picture = ReadPng(out);
    ASSERT_TRUE(picture) << arguments;
    EXPECT_EQ(picture->Width(), 640) << arguments;
    EXPECT_EQ(picture->Height(), 480) << arguments;
    EXPECT_EQ(picture->Pixel(639, 479), kPageColour) << arguments;
    // The title's line: 25 points at 96 dpi is about 33 pixels.
    EXPECT_TRUE(RowsHoldText(*picture, 0, 34, kPageColour)) << arguments;
  }
}

TEST(RenderCommandTest, FixedFontTracesEqualTheirGoldens) {
  test::ScratchDir scratch;
  struct Case {
    std::string arguments;
    const char* golden;
  } cases[] = {
      {"--width 640 --height 480 " + kFixtures + "render.sgm " + kFixtures + "render.ssh", "render-640x480.trace"},
      {kSource + "samples/docbook/article.sgml", "article-first-screen.trace"},
  };
  for (const Case& c : cases) {
    std::string trace = scratch / "out.trace";
    std::string errors = scratch / "errors.txt";
    ASSERT_EQ(RunRender("--fixed-fonts --trace " + trace + " " + c.arguments + " " + scratch / "out.png", errors), 0)
        << c.arguments;
    EXPECT_EQ(test::ReadWholeFile(errors), "") << c.arguments;
    EXPECT_EQ(test::ReadWholeFile(trace), test::ReadWholeFile(kFixtures + c.golden)) << c.golden;
  }
}

// Renders in the fixed-metric font and compares pixel by pixel with the golden image, so a change
// of encoder settings does not fail it; a differing picture is kept in artifacts/ to look at.
void ExpectGoldenImage(const std::string& arguments, const std::string& golden) {
  test::ScratchDir scratch;
  std::string out = scratch / golden;
  std::string errors = scratch / "errors.txt";
  ASSERT_EQ(RunRender("--fixed-fonts " + arguments + " " + out, errors), 0);
  EXPECT_EQ(test::ReadWholeFile(errors), "");
  std::unique_ptr<sys::Bitmap> got = ReadPng(out);
  std::unique_ptr<sys::Bitmap> expected = ReadPng(kFixtures + golden);
  ASSERT_TRUE(got);
  ASSERT_TRUE(expected);
  bool same = got->Width() == expected->Width() && got->Height() == expected->Height() &&
              got->Pixels() == expected->Pixels();
  std::string kept = golden.substr(0, golden.size() - 4) + "-got.png";
  if (!same) {
    std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
    std::filesystem::create_directories(artifacts);
    std::filesystem::copy_file(out, artifacts + "/" + kept, std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(same) << "see artifacts/" << kept;
}

// Inline elements, an author's name and a revision under the shipped sheet: each flows on its
// line.
TEST(RenderCommandTest, ADocBookFixtureEqualsItsGoldenImage) {
  ExpectGoldenImage("--width 480 --height 200 " + kFixtures + "../layout/docbook/inline.sgml", "docbook-inline.png");
}

// BEFORE and AFTER texts (attribute values, an icon, page numbers, a link's words underlined),
// list numbers three deep and, with tags shown, the tag markers with their attribute squares.
TEST(RenderCommandTest, GeneratedTextAndTagsEqualTheirGoldenImage) {
  const std::string lines = kFixtures + "../layout/lines/";
  ExpectGoldenImage("--options 1 --width 420 --height 200 " + lines + "gentext.sgm " + lines + "gentext.ssh",
                    "gentext-tags.png");
}

// The sample web over the DocBook article: its anchors' marks (notes, bookmarks, links) show
// in the text. The real-font picture is kept in artifacts/web-article.png for a look.
TEST(RenderCommandTest, WebAnchorMarksEqualTheirGoldenImage) {
  const std::string arguments = "--web " + kSource + "samples/webs/article.web --width 600 --height 400 " +
                                kSource + "samples/docbook/article.sgml";
  ExpectGoldenImage(arguments, "web-article.png");
  std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  EXPECT_EQ(RunRender(arguments + " " + artifacts + "/web-article.png"), 0);
}

// A pixel comparison with a golden of tests/fixtures/view/; a differing picture is kept in
// artifacts/ as NAME-got.png.
bool SameAsGolden(const std::string& out, const std::string& golden) {
  std::unique_ptr<sys::Bitmap> got = ReadPng(out);
  std::unique_ptr<sys::Bitmap> expected = ReadPng(kFixtures + golden);
  bool same = got && expected && got->Width() == expected->Width() &&
              got->Height() == expected->Height() && got->Pixels() == expected->Pixels();
  if (!same && got) {
    std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
    std::filesystem::create_directories(artifacts);
    std::filesystem::copy_file(out, artifacts + "/" + golden.substr(0, golden.size() - 4) + "-got.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  return same;
}

// A navigator display of the manual fixture in the fixed-metric font: three parts collapsed,
// then with the branch down to one section expanded (its entry's "at" icon is not shown: no
// pointer).
TEST(RenderCommandTest, NavigatorDisplaysEqualTheirGoldenImages) {
  test::ScratchDir scratch;
  const std::string nav = kFixtures + "../layout/nav/";
  const std::string files = nav + "manual.sgm " + nav + "manual.ssh ";
  struct Case {
    const char* expand;
    const char* golden;
  };
  for (const Case& c : {Case{"none", "nav-collapsed.png"}, Case{"fan", "nav-expanded.png"}}) {
    std::string out = scratch / c.golden;
    std::string errors = scratch / "errors.txt";
    ASSERT_EQ(RunRender(std::string("--fixed-fonts --width 320 --height 200 --navigator ") + nav +
                            "manual.nav --expand " + c.expand + " " + files + out,
                        errors),
              0);
    EXPECT_EQ(test::ReadWholeFile(errors), "");
    EXPECT_TRUE(SameAsGolden(out, c.golden)) << "see artifacts/ for " << c.golden;
  }
}

// A CALS table (ruled grid, spans, alignment) and style-sheet tables (TBL, TBL-NL, placed cells)
// in the fixed-metric font, compared pixel by pixel with their goldens.
TEST(RenderCommandTest, TableFixturesEqualTheirGoldenImages) {
  struct Case {
    const char* name;
    const char* size;
  };
  for (const Case& c : {Case{"cals", "--width 480 --height 200 "}, Case{"styled", "--width 400 --height 200 "}}) {
    test::ScratchDir scratch;
    std::string out = scratch / "table.png";
    std::string errors = scratch / "errors.txt";
    std::string fixture = kFixtures + "../layout/tables/" + c.name;
    ASSERT_EQ(RunRender(std::string("--fixed-fonts ") + c.size + fixture + ".sgm " + fixture + ".ssh " + out, errors), 0);
    EXPECT_EQ(test::ReadWholeFile(errors), "");
    const std::string golden = std::string("table-") + c.name + ".png";
    EXPECT_TRUE(SameAsGolden(out, golden)) << "see artifacts/ for " << golden;
  }
}

// The same table fixtures in real fonts, kept in artifacts/table-NAME.png for a look: each
// page holds text where its table stands.
TEST(RenderCommandTest, TableFixturesShowInRealFonts) {
  RequireLiberationFonts();
  std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  for (const char* name : {"cals", "styled"}) {
    test::ScratchDir scratch;
    std::string errors = scratch / "errors.txt";
    std::string fixture = kFixtures + "../layout/tables/" + name;
    std::string out = artifacts + "/table-" + name + ".png";
    ASSERT_EQ(RunRender("--width 480 --height 240 " + fixture + ".sgm " + fixture + ".ssh " + out, errors), 0);
    EXPECT_EQ(test::ReadWholeFile(errors), "");
    std::unique_ptr<sys::Bitmap> picture = ReadPng(out);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(RowsHoldText(*picture, 0, 60, picture->Pixel(479, 239))) << name;
  }
}

// Fractions, scripts, limits and radicals in the fixed-metric font against the golden image; the
// same page in real fonts is kept in artifacts/math-formulas.png for a look.
TEST(RenderCommandTest, TheMathFixtureEqualsItsGoldenImage) {
  const std::string fixture = kFixtures + "../layout/math/formulas";
  const std::string arguments = "--width 400 --height 200 " + fixture + ".sgm " + fixture + ".ssh";
  ExpectGoldenImage(arguments, "math-formulas.png");
  RequireLiberationFonts();
  std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  test::ScratchDir scratch;
  std::string errors = scratch / "errors.txt";
  ASSERT_EQ(RunRender(arguments + " " + artifacts + "/math-formulas.png", errors), 0);
  EXPECT_EQ(test::ReadWholeFile(errors), "");
  std::unique_ptr<sys::Bitmap> picture = ReadPng(artifacts + "/math-formulas.png");
  ASSERT_TRUE(picture);
  EXPECT_TRUE(RowsHoldText(*picture, 0, 40, picture->Pixel(399, 199)));
}

// Renders a document of the source tree in real fonts into artifacts/NAME, kept for a look, and
// checks that its title and body hold text; answers the picture.
std::unique_ptr<sys::Bitmap> RenderArtefact(const std::string& source, const std::string& name) {
  std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  std::string out = artifacts + "/" + name;
  test::ScratchDir scratch;
  std::string errors = scratch / "errors.txt";
  std::filesystem::remove(out);
  EXPECT_EQ(RunRender(kSource + source + " " + out, errors), 0);
  EXPECT_EQ(test::ReadWholeFile(errors), "");
  std::unique_ptr<sys::Bitmap> picture = ReadPng(out);
  if (!picture) return picture;
  uint32_t background = picture->Pixel(799, 599);
  EXPECT_TRUE(RowsHoldText(*picture, 0, 100, background)) << "no title";
  EXPECT_TRUE(RowsHoldText(*picture, 300, 600, background)) << "no body text";
  std::printf("rendered %s\n", out.c_str());
  return picture;
}

// Generated text and tag markers in real fonts, kept for a look.
TEST(RenderCommandTest, GeneratedTextShowsInRealFonts) {
  RequireLiberationFonts();
  std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  const std::string lines = kFixtures + "../layout/lines/";
  test::ScratchDir scratch;
  std::string errors = scratch / "errors.txt";
  std::string out = artifacts + "/gentext-tags.png";
  ASSERT_EQ(RunRender("--options 1 " + lines + "gentext.sgm " + lines + "gentext.ssh " + out, errors), 0);
  EXPECT_EQ(test::ReadWholeFile(errors), "");
  std::unique_ptr<sys::Bitmap> picture = ReadPng(out);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(RowsHoldText(*picture, 0, 100, picture->Pixel(799, 599)));
}

// The shipped sample in real fonts, kept for a look.
TEST(RenderCommandTest, TheDocBookSampleShowsInRealFonts) {
  RequireLiberationFonts();
  ASSERT_TRUE(RenderArtefact("samples/docbook/article.sgml", "docbook-article.png"));
}

// The DocBook sample's table of contents under the shipped navigator, every entry expanded, kept
// for a look.
TEST(RenderCommandTest, TheDocBookSampleNavigatorShowsInRealFonts) {
  RequireLiberationFonts();
  std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  std::string out = artifacts + "/docbook-article-navigator.png";
  test::ScratchDir scratch;
  std::string errors = scratch / "errors.txt";
  std::filesystem::remove(out);
  ASSERT_EQ(RunRender("--width 400 --height 300 --navigator " + kSource +
                          "data/stylesheets/docbook41.nav --expand all " + kSource +
                          "samples/docbook/article.sgml " + out,
                      errors),
            0);
  EXPECT_EQ(test::ReadWholeFile(errors), "");
  std::unique_ptr<sys::Bitmap> picture = ReadPng(out);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(RowsHoldText(*picture, 0, 60, picture->Pixel(399, 299))) << "no entries";
}

// The pictures fixture beside the picture the generator writes, in a scratch folder, with an
// engine setting that names the fixture's setup file (its launch command gives the hand icon).
class PicturesFixture {
 public:
  PicturesFixture() {
    const std::string fixture = kFixtures + "../layout/pictures/";
    for (const char* name : {"pictures.sgm", "pictures.ssh", "setup"})
      std::filesystem::copy_file(fixture + name, scratch_ / name);
    std::string generate = "python3 '" + kSource + "tools/picture-fixtures' '" + scratch_.Path() + "'";
    EXPECT_EQ(std::system(generate.c_str()), 0);
    std::ofstream(scratch_ / "win.ini") << "[ZEAPP]\nSETUP=" << scratch_ / "setup" << "\n";
  }
  // The arguments of a 400 x 300 render with hotspot outlines shown, before OUT.png.
  std::string Arguments() const {
    return "--view-flags 0x40 --width 400 --height 300 " + scratch_ / "pictures.sgm" + " " +
           scratch_ / "pictures.ssh";
  }
  std::string WinIni() const { return scratch_ / "win.ini"; }

 private:
  test::ScratchDir scratch_;
};

// A picture with two outlined hotspots, the frame of a picture that cannot be read, a launch
// icon, an element shown as its icon and a bitmap widget, in the fixed-metric font against the
// golden; the same page in real fonts is kept in artifacts/pictures.png for a look.
TEST(RenderCommandTest, ThePicturesFixtureEqualsItsGoldenImage) {
  PicturesFixture fixture;
  test::EnvOverride winIni("VELLUMAT_WIN_INI", fixture.WinIni());
  ExpectGoldenImage(fixture.Arguments(), "pictures.png");
  RequireLiberationFonts();
  std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  test::ScratchDir scratch;
  std::string errors = scratch / "errors.txt";
  ASSERT_EQ(RunRender(fixture.Arguments() + " " + artifacts + "/pictures.png", errors), 0);
  EXPECT_EQ(test::ReadWholeFile(errors), "");
  std::unique_ptr<sys::Bitmap> picture = ReadPng(artifacts + "/pictures.png");
  ASSERT_TRUE(picture);
  // The picture shows: its caliper is the page's only pure red.
  int red = 0;
  for (int y = 0; y < picture->Height(); ++y)
    for (int x = 0; x < picture->Width(); ++x) red += (picture->Pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_GT(red, 0);
}

TEST(RenderCommandTest, ADocBookHowtoShowsInRealFonts) {
  RequireLiberationFonts();
  std::unique_ptr<sys::Bitmap> picture =
      RenderArtefact("tests/conformance/ldp/ADSL-Bandwidth-Management-HOWTO.sgml", "docbook.png");
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->Width(), 800);
  ASSERT_EQ(picture->Height(), 600);
}

}  // namespace
}  // namespace vm
