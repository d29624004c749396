// The viewer started headless on the engine double, with scratch profiles, a scripted message
// box for every box and the double's log in the scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineBinding.h"
#include "MainFrame.h"
#include "TrevikApp.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/ScriptedMessageBoxes.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"

namespace trevik::test {

inline std::string EngineDouble() { return std::string(VM_BIN_DIR) + "/libvm_engine_double_plain.so"; }

class TrevikFixture : public ::testing::Test {
 protected:
  TrevikFixture()
      : profile_("TREVIK_INI", scratch_ / "trevik.ini"),
        winIni_("VELLUMAT_WIN_INI", scratch_ / "win.ini"),
        log_("ENGINE_DOUBLE_LOG", scratch_ / "engine.log") {
    options_.backEnd = &backEnd_;
    options_.engineModule = EngineDouble();
    options_.resourceModule = "TrevikNoResourceModule";
  }
  ~TrevikFixture() override {
    app_.reset();
    DiscardPendingCallbacks();
    SetEngineBindingOptions({});
  }

  // Makes the application and runs InitInstance; the frame is there afterwards.
  bool Start() {
    app_ = std::make_unique<CTrevikApp>(options_);
    return app_->InitInstance();
  }
  CMainFrame& Frame() { return *static_cast<CMainFrame*>(app_->MainFrame()); }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::istringstream in(vm::test::ReadWholeFile(scratch_ / "engine.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Closes through Exit with the quit question answered Yes and runs to the end.
  int ExitAnsweringYes() {
    boxes_.Answer(vm::sys::kIdYes);
    Frame().OnCommand(vm::afx::kIdAppExit);
    return app_->Run();
  }

  vm::test::ScratchDir scratch_;
  vm::test::EnvOverride profile_;
  vm::test::EnvOverride winIni_;
  vm::test::EnvOverride log_;
  vm::afx::HeadlessBackEnd backEnd_;
  vm::afx::ScriptedMessageBoxes boxes_;
  TrevikOptions options_;
  std::unique_ptr<CTrevikApp> app_;
};

}  // namespace trevik::test
