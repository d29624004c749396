// The vehicle scenario on the real engine, headless: the sample opens, the technician picks the
// Orla Wagon 2001 and opens a service document; the run leaves the sample's files untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "TrevikApp.h"
#include "afx/HeadlessBackEnd.h"
#include "sys/Resource.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"

namespace trevik {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().string()] = vm::test::ReadWholeFile(entry.path());
  return files;
}

TEST(VehicleScenario, RunsHeadlessOnTheRealEngine) {
  vm::test::ScratchDir scratch;
  const std::string build = VM_SAMPLE_BUILD_DIR;
  const std::string source = VM_SAMPLE_SOURCE_DIR;
  scratch.WriteFile("trevik.ini", vm::test::ReadWholeFile(build + "/trevik.ini"));
  scratch.WriteFile("win.ini", vm::test::ReadWholeFile(build + "/win.ini") + "MAINHOME=" +
                                   scratch.Path() + "\nTEMPHOME=" + scratch.Path() + "\n");
  vm::test::EnvOverride profile("TREVIK_INI", scratch / "trevik.ini");
  vm::test::EnvOverride winIni("VELLUMAT_WIN_INI", scratch / "win.ini");
  vm::test::EnvOverride dataPath("DATA_PATH", source + "/data");
  vm::test::EnvOverride shot("SCREENSHOT", scratch / "vehicle.png");
  const auto before = Files(source);

  vm::afx::HeadlessBackEnd backEnd;
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = std::string(VM_FIXTURES_DIR) + "/app/vehicle.script";
  EXPECT_EQ(RunTrevik(options), 0);

  const std::string png = vm::test::ReadWholeFile(scratch / "vehicle.png");
  auto image = vm::sys::DecodePng(reinterpret_cast<const unsigned char*>(png.data()), png.size());
  ASSERT_TRUE(image) << "no screenshot";
  EXPECT_EQ(Files(source), before) << "the run changed the sample";
  EXPECT_FALSE(vm::test::PathExists(source + "/sdata.mpc"));
}

}  // namespace
}  // namespace trevik
