/*
 * Points two environment variables at scratch paths first and writes the files there second, so
 * the viewer may start only once the constructor has returned.
 */
#include "SampleSettings.h"

namespace trevik::test {

SampleSettings::SampleSettings(const vm::test::ScratchDir& scratch, const std::string& profile)
    : profile_("TREVIK_INI", scratch / "trevik.ini"), winIni_("VELLUMAT_WIN_INI", scratch / "win.ini") {
  scratch.WriteFile("trevik.ini", profile);
  // The homes are appended as plain text, so they land in the last section of the built win.ini,
  // which must end with a newline.
  scratch.WriteFile("win.ini", vm::test::ReadWholeFile(std::string(VM_SAMPLE_BUILD_DIR) + "/win.ini") +
                                   "MAINHOME=" + scratch.Path() + "\nTEMPHOME=" + scratch.Path() + "\n");
}

std::string SampleSettings::SampleProfile() {
  return vm::test::ReadWholeFile(std::string(VM_SAMPLE_BUILD_DIR) + "/trevik.ini");
}

}  // namespace trevik::test
