/*
 * Sets up the viewer, runs it and takes it down. RunTrevik builds the application object, attaches
 * a step script if one is named, then calls InitInstance and Run. InitInstance prepares the module
 * handle, the engine binding options, the resources and the document template before it processes
 * the command line. The resource library can be released in two places, ExitInstance and the
 * destructor, which share resourceLibrary_ to tell whether it is still loaded.
 */
#include "TrevikApp.h"

#include "DataTip.h"
#include "EngineBinding.h"
#include "EngineViews.h"
#include "MainFrame.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "afx/DocTemplate.h"
#include "afx/StepScript.h"

#include <cstdio>
#include "resources/TrevikArt.h"
#include "resources/TrevikResources.h"
#include "sys/MessageBox.h"
#include "sys/Module.h"
#include "wnd/Messages.h"

namespace trevik {

CTrevikApp::CTrevikApp(TrevikOptions options) : options_(std::move(options)) {
  SetBackEnd(options_.backEnd);
  SetResources(TrevikResources());
  SetProfileName("TREVIK_INI", "trevik.ini");
  OnCommand(vm::afx::kIdAppAbout, [this](unsigned) { OnAppAbout(); });
}

CTrevikApp::~CTrevikApp() {
  // The frame (and with it the engine, which reads from the instance handle) goes first.
  AddDocTemplate(nullptr);
  // The module is withdrawn before its library is freed, so that no resource lookup is left
  // pointing into an unloaded library. The handle is still set here only when ExitInstance did not
  // run.
  SetResourceModule(nullptr);
  if (resourceLibrary_) vm::sys::FreeLibrary(resourceLibrary_);
  if (InstanceHandle()) vm::sys::ModuleDestroy(InstanceHandle());
}

bool CTrevikApp::InitInstance() {
  // The program's module descriptor: the instance handle the engine reads host resources from.
  vm::sys::ModuleResources moduleResources;
  moduleResources.strings = Resources().strings;
  for (const EmbeddedResource& picture : EmbeddedResources())
    moduleResources.bitmaps.push_back({picture.name, picture.png, picture.size, 0, 0});
  // The address of RunTrevik, a function of this program, serves to find the path of the module
  // that holds it.
  SetInstanceHandle(vm::sys::ModuleCreate(vm::sys::ModulePathOfAddress(reinterpret_cast<const void*>(&RunTrevik)),
                                          std::move(moduleResources)));
  EngineBindingOptions binding;
  binding.moduleName = options_.engineModule;
  SetEngineBindingOptions(binding);

  // An optional resource module gives its resources first; a missing one is not reported.
  resourceLibrary_ = vm::sys::LoadLibrary(options_.resourceModule);
  SetResourceModule(resourceLibrary_);
  LoadStdProfileSettings(8);
  AddDocTemplate(std::make_unique<vm::afx::SingleDocTemplate>(
      kIdrMainFrame, [] { return std::make_unique<CTrevikDoc>(); },
      [] { return std::make_unique<CMainFrame>(); },
      [] { return std::make_unique<CTrevikView>(); }));
  // Stays last, because acting on the arguments may need everything set above, the document
  // template included.
  return ProcessShellCommand(options_.arguments);
}

int CTrevikApp::ExitInstance() {
  if (resourceLibrary_) {
    SetResourceModule(nullptr);
    vm::sys::FreeLibrary(resourceLibrary_);
    // Cleared so that the destructor does not free the library a second time.
    resourceLibrary_ = nullptr;
  }
  return App::ExitInstance();
}

bool CTrevikApp::PreTranslateMessage(unsigned message, uintptr_t wordParam, intptr_t longParam) {
  // The key is not consumed: it goes on to the base class whether or not a tip was showing.
  if (message == vm::wnd::kWmKeyDown || message == vm::wnd::kWmKeyUp) RKVDataTip::OnKeyMessage();
  return App::PreTranslateMessage(message, wordParam, longParam);
}

void CTrevikApp::OnIdle() {
  // Active answers null while there is no main frame or no document of this class; then only the
  // base class does its idle work.
  if (CTrevikDoc* doc = CTrevikDoc::Active()) {
    doc->TendMatchList();
    doc->TendLocalSearch();
  }
  App::OnIdle();
}

void CTrevikApp::OnAppAbout() {
  MessageBox("Trevik, the Ombra document viewer\nVersion 1.0",
             vm::sys::kMbOk | vm::sys::kMbIconInformation);
}

int RunTrevik(const TrevikOptions& options) {
  CTrevikApp app(options);
  if (!options.script.empty()) {
    std::string error;
    std::unique_ptr<vm::afx::StepScript> script = vm::afx::StepScript::Load(options.script, &error);
    // A script that cannot be loaded ends the run before InitInstance, so the destructor alone
    // cleans up.
    if (!script) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    app.SetStepScript(std::move(script));
  }
  // A failed start-up still goes through ExitInstance, which frees the resource library that
  // InitInstance may already have loaded.
  if (!app.InitInstance()) {
    app.ExitInstance();
    return 1;
  }
  return app.Run();
}

}  // namespace trevik
