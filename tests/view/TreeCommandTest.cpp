// vmtool tree: refused arguments, and the DocBook sample's element tree with two branches closed
// and a section shown, in the fixed-metric font, against its golden image and printout.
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

const std::string kGoldens = std::string(VM_FIXTURES_DIR) + "/view/tree/";
const std::string kArticle = std::string(VM_FIXTURES_DIR) + "/../../samples/docbook/article.sgml";

int RunTree(const std::string& arguments, const std::string& out, const std::string& errors = "/dev/null") {
  std::string command = std::string(VM_BIN_DIR) + "/vmtool tree " + arguments + " > '" + out + "' 2> '" + errors + "'";
  return WEXITSTATUS(std::system(command.c_str()));
}

std::unique_ptr<sys::Bitmap> ReadPng(const std::string& path) {
  std::string bytes = test::ReadWholeFile(path);
  return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(TreeCommandTest, RefusesWhatItCannotShow) {
  test::ScratchDir scratch;
  const std::string png = " --png " + (scratch / "t.png") + " ";
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"--size 200x100" + png, 2},                          // no document
      {"--size 200x0" + png + kArticle, 2},                 // no height
      {"--size 200" + png + kArticle, 2},                   // no height either
      {png + kArticle, 2},                                  // no size
      {"--size 200x100 --click 5" + png + kArticle, 2},     // a click needs both numbers
      {"--size 200x100 --collapse nosuch" + png + kArticle, 3},
      {"--size 200x100 --show nosuch" + png + kArticle, 3},
      {"--size 200x100" + png + (scratch / "missing.sgml"), 3},
  };
  for (const Case& c : cases) EXPECT_EQ(RunTree(c.arguments, scratch / "out.txt"), c.status) << c.arguments;
}

// Two sections closed (a cross in each left square) and the second section shown: selected, its
// box inverted, already in the window so nothing scrolls.
TEST(TreeCommandTest, TheArticleEqualsItsGoldens) {
  test::ScratchDir scratch;
  const std::string out = scratch / "article-tree.png";
  const std::string printed = scratch / "printed.txt";
  const std::string errors = scratch / "errors.txt";
  ASSERT_EQ(RunTree("--fixed-fonts --size 480x300 --collapse why --collapse index --show entry --png " + out + " " +
                        kArticle,
                    printed, errors),
            0)
      << test::ReadWholeFile(errors);
  EXPECT_EQ(test::ReadWholeFile(errors), "");
  EXPECT_EQ(test::ReadWholeFile(printed), test::ReadWholeFile(kGoldens + "article-tree.txt"));
  std::unique_ptr<sys::Bitmap> got = ReadPng(out);
  std::unique_ptr<sys::Bitmap> expected = ReadPng(kGoldens + "article-tree.png");
  ASSERT_TRUE(got && expected);
  const bool same = got->Width() == expected->Width() && got->Height() == expected->Height() &&
                    got->Pixels() == expected->Pixels();
  if (!same) {
    std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
    std::filesystem::create_directories(artifacts);
    std::filesystem::copy_file(out, artifacts + "/article-tree-got.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(same) << "see artifacts/article-tree-got.png";
}

}  // namespace
}  // namespace vm
