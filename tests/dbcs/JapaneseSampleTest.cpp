// The Japanese sample through `vmtool render --j`: in the fixed-metric font at two widths against
// golden images, and in IPA Gothic and IPA Mincho kept in artifacts/ for a look (a differing
// picture is kept there too); and the same document in a host's window of the double-byte
// library, `vmtool host --j`, equal to the rendering.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gdi/Fonts.h"
#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm {
namespace {

// The built vmtool is run through the shell and judged by its exit status, its error output and
// the pictures it writes. Render draws the sample to a PNG file and ReadPng loads such a file back
// for comparison. The tests set the result against stored goldens, look for text in it, or match
// it with a snapshot taken by a scripted host window. Scratch files last only as long as their
// ScratchDir, while pictures meant to be looked at go to the artifacts folder.
const std::string kSample = std::string(VM_SAMPLES_BUILD_DIR) + "/japanese/";
const std::string kGoldens = std::string(VM_FIXTURES_DIR) + "/dbcs/";
const std::string kArtifacts = std::string(VM_BIN_DIR) + "/../artifacts/";

// Standard output is dropped and the error output goes to a file, which the shell creates before
// the tool starts, so a silent run leaves an empty file for the caller to read.
int Render(const std::string& options, const std::string& out, const std::string& errors) {
  std::string command = std::string(VM_BIN_DIR) + "/vmtool render --j " + options + " " + kSample +
                        "brake-pads.sgm " + kSample + "japanese.ssh " + out + " > /dev/null 2> '" +
                        errors + "'";
  return WEXITSTATUS(std::system(command.c_str()));
}

std::unique_ptr<sys::Bitmap> ReadPng(const std::string& path) {
  std::string bytes = test::ReadWholeFile(path);
  return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(JapaneseSample, FixedFontRenderingsEqualTheirGoldens) {
  for (int width : {360, 560}) {
    SCOPED_TRACE(width);
    test::ScratchDir scratch;
    const std::string name = "japanese-fixed-" + std::to_string(width) + ".png";
    const std::string out = scratch / name;
    const std::string errors = scratch / "errors.txt";
    ASSERT_EQ(Render("--fixed-fonts --width " + std::to_string(width) + " --height 480", out, errors), 0);
    EXPECT_EQ(test::ReadWholeFile(errors), "");
    std::unique_ptr<sys::Bitmap> got = ReadPng(out);
    std::unique_ptr<sys::Bitmap> golden = ReadPng(kGoldens + name);
    ASSERT_TRUE(got);
    ASSERT_TRUE(golden) << "no golden " << name;
    // The sizes are compared as well, since pictures of different shape could hold the same
    // sequence of pixels.
    const bool same = got->Width() == golden->Width() && got->Height() == golden->Height() &&
                      got->Pixels() == golden->Pixels();
    if (!same) {
      // The copy has to be made here, because scratch and the picture in it go at the end of this
      // pass. Overwriting lets a copy left by an earlier run be replaced; without it copy_file
      // would throw.
      std::filesystem::create_directories(kArtifacts);
      std::filesystem::copy_file(out, kArtifacts + "got-" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(same) << "see artifacts/got-" << name;
  }
}

TEST(JapaneseSample, ShowsInIpaFonts) {
  bool found = false;
  for (const gdi::FontFamilyInfo& info : gdi::EnumFontFamilies()) found = found || info.name == "IPAGothic";
  ASSERT_TRUE(found) << "fonts-ipafont-gothic missing: run ./setup.sh";
  std::filesystem::create_directories(kArtifacts);
  test::ScratchDir scratch;
  for (int width : {360, 560}) {
    SCOPED_TRACE(width);
    const std::string out = kArtifacts + "japanese-" + std::to_string(width) + ".png";
    const std::string errors = scratch / "errors.txt";
    // A picture left by an earlier run would otherwise be read back even if this rendering wrote
    // none. Removing a file that does not exist is no error.
    std::filesystem::remove(out);
    ASSERT_EQ(Render("--width " + std::to_string(width) + " --height 480", out, errors), 0);
    EXPECT_EQ(test::ReadWholeFile(errors), "");
    std::unique_ptr<sys::Bitmap> picture = ReadPng(out);
    ASSERT_TRUE(picture);
    // Text on the page: some pixel of the title's rows differs from the background.
    const uint32_t background = picture->Pixel(picture->Width() - 1, picture->Height() - 1);
    // Each pixel overwrites the flag, so both loop conditions must stop at the first differing
    // one; otherwise a later background pixel would clear the result.
    bool text = false;
    for (int y = 20; y < 60 && !text; ++y)
      for (int x = 0; x < picture->Width() && !text; ++x) text = picture->Pixel(x, y) != background;
    EXPECT_TRUE(text);
  }
}

TEST(JapaneseSample, AHostWindowShowsWhatRenderShows) {
  test::ScratchDir scratch;
  const std::string script = scratch / "japanese.vmh";
  const std::string shot = scratch / "host.png";
  const std::string rendered = scratch / "render.png";
  // The view is closed before its document and style sheet are unlocked, and the engine stops
  // last. The window is 560 by 480, the size given to Render below, as the two pictures must agree
  // pixel for pixel.
  scratch.WriteFile("japanese.vmh",
                    "$engine = VmStartEngine(0, \"Japanese\", null, null, null, null, null)\n"
                    "window w 560 480\n"
                    "$d = VmLoadDoc(\"" + kSample + "brake-pads.sgm\", null, 0, null, 0)\n"
                    "$s = VmLoadSsh(\"" + kSample + "japanese.ssh\", null, null, 0)\n"
                    "VmOpenDocView(w, $d, $s, 0, 0, 0, 0, 0)\n"
                    "snapshot w view " + shot + "\n"
                    "VmCloseView(w)\n"
                    "VmUnlockHandle($d)\n"
                    "VmUnlockHandle($s)\n"
                    "VmStopEngine()\n");
  const std::string host = std::string(VM_BIN_DIR) + "/vmtool host --j " + script + " > /dev/null";
  ASSERT_EQ(WEXITSTATUS(std::system(host.c_str())), 0);
  ASSERT_EQ(Render("--width 560 --height 480", rendered, scratch / "errors.txt"), 0);
  std::unique_ptr<sys::Bitmap> window = ReadPng(shot);
  std::unique_ptr<sys::Bitmap> picture = ReadPng(rendered);
  ASSERT_TRUE(window);
  ASSERT_TRUE(picture);
  EXPECT_EQ(window->Width(), picture->Width());
  EXPECT_EQ(window->Height(), picture->Height());
  EXPECT_TRUE(window->Pixels() == picture->Pixels());
}

}  // namespace
}  // namespace vm
