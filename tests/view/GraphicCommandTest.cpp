// vmtool graphic: refused arguments, and the sample fax page in a graphic view in the fixed-metric
// font: zoomed to 384 and scrolled, then with its hotspot outlines and a highlighted region, and
// its overview with the frame, against golden images and printouts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm {
namespace {

const std::string kGoldens = std::string(VM_FIXTURES_DIR) + "/view/graphic/";
const std::string kSamples = std::string(VM_BIN_DIR) + "/../samples/graphics/";

int RunGraphic(const std::string& arguments, const std::string& out, const std::string& errors = "/dev/null") {
  std::string command =
      std::string(VM_BIN_DIR) + "/vmtool graphic " + arguments + " > '" + out + "' 2> '" + errors + "'";
  return WEXITSTATUS(std::system(command.c_str()));
}

std::unique_ptr<sys::Bitmap> ReadPng(const std::string& path) {
  std::string bytes = test::ReadWholeFile(path);
  return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The image equals the golden pixel for pixel; a differing one is kept in artifacts/.
void ExpectGolden(const std::string& got, const std::string& name) {
  std::unique_ptr<sys::Bitmap> image = ReadPng(got);
  std::unique_ptr<sys::Bitmap> golden = ReadPng(kGoldens + name);
  ASSERT_TRUE(image && golden) << name;
  const bool same = image->Width() == golden->Width() && image->Height() == golden->Height() &&
                    image->Pixels() == golden->Pixels();
  if (!same) {
    const std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
    std::filesystem::create_directories(artifacts);
    std::filesystem::copy_file(got, artifacts + "/got-" + name, std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(same) << "see artifacts/got-" << name;
}

TEST(GraphicCommandTest, RefusesWhatItCannotShow) {
  test::ScratchDir scratch;
  const std::string png = " --png " + (scratch / "g.png") + " ";
  const std::string fax = kSamples + "fax.tif";
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"--size 200x100" + png, 2},                              // no picture
      {"--size 200x0" + png + fax, 2},                          // no height
      {png + fax, 2},                                           // no size
      {"--size 200x100 --zoom 0" + png + fax, 2},               // zooms are 1..0x8000
      {"--size 200x100 --region 1,2,3" + png + fax, 2},         // a region has four numbers
      {"--size 200x100 --overview-png x.png" + png + fax, 2},   // an overview image needs its size
      {"--size 200x100" + png + (scratch / "missing.bmp"), 3},  // no picture there
      {"--size 200x100 --hotspots " + kSamples + "graphics.sgm" + png + fax, 3},  // no hotspot names it
  };
  for (const Case& c : cases) EXPECT_EQ(RunGraphic(c.arguments, scratch / "out.txt"), c.status) << c.arguments;
}

TEST(GraphicCommandTest, TheFaxPageEqualsItsGoldens) {
  test::ScratchDir scratch;
  struct Case {
    std::string arguments;
    std::string printed;
    std::string golden;
  } cases[] = {
      {"--zoom 384 --scroll 10,20", "zoom 384\nscroll 10 20\nsize 300 x 180\nregion none\n", "fax-384.png"},
      // Outlines (host 0x10) and active hotspots (0x200); the region is the middle hotspot's.
      {"--hotspots " + kSamples + "hotspots.sgm --flags 0x210 --zoom 384 --scroll 10,20 --region 800,400,600,900",
       "zoom 384\nscroll 10 20\nsize 300 x 180\nregion 800 400 600 900\n", "fax-region.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string out = scratch / c.golden;
    const std::string errors = scratch / "errors.txt";
    ASSERT_EQ(RunGraphic("--fixed-fonts --size 200x150 " + c.arguments + " --png " + out + " " + kSamples + "fax.tif",
                         scratch / "printed.txt", errors),
              0)
        << test::ReadWholeFile(errors);
    EXPECT_EQ(test::ReadWholeFile(errors), "");
    EXPECT_EQ(test::ReadWholeFile(scratch / "printed.txt"), c.printed);
    ExpectGolden(out, c.golden);
  }
}

TEST(GraphicCommandTest, TheOverviewFramesWhatTheViewShows) {
  test::ScratchDir scratch;
  const std::string out = scratch / "view.png", overview = scratch / "fax-overview.png";
  ASSERT_EQ(RunGraphic("--fixed-fonts --size 200x150 --zoom 384 --scroll 10,20 --overview 120x90 --png " + out +
                           " --overview-png " + overview + " " + kSamples + "fax.tif",
                       scratch / "printed.txt"),
            0);
  ExpectGolden(overview, "fax-overview.png");
}

}  // namespace
}  // namespace vm
