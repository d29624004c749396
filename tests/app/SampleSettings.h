// The built sample's viewer profile and engine settings copied into a scratch folder, with the
// engine's homes in that folder, and the environment pointing the viewer at the copies while the
// object lives.
#pragma once

#include <string>

#include "support/EnvOverride.h"
#include "support/ScratchDir.h"

namespace trevik::test {

class SampleSettings {
 public:
  // `profile` is the text of trevik.ini; the sample's own by default.
  explicit SampleSettings(const vm::test::ScratchDir& scratch, const std::string& profile = SampleProfile());
  // The built sample's trevik.ini.
  static std::string SampleProfile();

 private:
  vm::test::EnvOverride profile_;
  vm::test::EnvOverride winIni_;
};

}  // namespace trevik::test
