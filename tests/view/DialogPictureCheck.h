// Compares a dialog picture the headless back end saved with its golden image in
// tests/fixtures/view/dialogs/, pixel by pixel; the picture is kept in artifacts/ to look at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm::test {

inline std::unique_ptr<sys::Bitmap> ReadDialogPng(const std::string& path) {
  std::string bytes = ReadWholeFile(path);
  return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

inline void ExpectDialogGolden(const std::string& got, const std::string& name) {
  const std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  const std::string kept = artifacts + "/dialog-" + name;
  std::filesystem::copy_file(got, kept, std::filesystem::copy_options::overwrite_existing);
  std::unique_ptr<sys::Bitmap> picture = ReadDialogPng(got);
  std::unique_ptr<sys::Bitmap> golden =
      ReadDialogPng(std::string(VM_FIXTURES_DIR) + "/view/dialogs/" + name);
  ASSERT_TRUE(picture) << got;
  ASSERT_TRUE(golden) << "no golden " << name << "; see " << kept;
  EXPECT_TRUE(picture->Width() == golden->Width() && picture->Height() == golden->Height() &&
              picture->Pixels() == golden->Pixels())
      << name << " differs; see " << kept;
}

}  // namespace vm::test
