// The viewer's application object and its one entry point.
#pragma once

#include <string>
#include <vector>

#include "afx/App.h"

namespace trevik {

struct TrevikOptions {
  vm::afx::BackEnd* backEnd = nullptr;  // none: headless
  std::string engineModule = "VMENGW21";
  std::string resourceModule = "OmbraRES";
  std::vector<std::string> arguments;  // the command line after the program's name
  std::string script;                  // a step script to run (tests), none when empty
};

class CTrevikApp : public vm::afx::App {
 public:
  explicit CTrevikApp(TrevikOptions options);
  ~CTrevikApp() override;

  bool InitInstance() override;
  int ExitInstance() override;
  // Any key takes the data tip away, whichever window it goes to, an accelerator included.
  bool PreTranslateMessage(unsigned message, uintptr_t wordParam, intptr_t longParam) override;
  // The modeless match list's turn (a script's actions for it, an ended list closed), then the
  // frame's and the script's.
  void OnIdle() override;

 private:
  void OnAppAbout();

  TrevikOptions options_;
  vm::sys::LibraryHandle resourceLibrary_ = nullptr;
};

// Starts the viewer: InitInstance, the run, ExitInstance. Answers the exit code (1 when the
// start-up failed).
int RunTrevik(const TrevikOptions& options);

}  // namespace trevik
