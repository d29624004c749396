// The application: start and end of a run, resources, the title, message boxes, the profile and
// its recent-file list, the single-document template and the application's own commands. One
// instance per process; App::Current() answers it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "afx/CmdTarget.h"
#include "afx/RecentFileList.h"
#include "afx/Resources.h"
#include "sys/Library.h"
#include "sys/Module.h"

namespace vm::afx {

class BackEnd;
class FrameWnd;
class SingleDocTemplate;
class StepScript;

// String and command ids every application shares.
inline constexpr unsigned kAppTitleString = 57344;
inline constexpr unsigned kIdleMessageString = 57345;
inline constexpr unsigned kIdFileNew = 57600;
inline constexpr unsigned kIdFileOpen = 57601;
inline constexpr unsigned kIdFileMruFirst = 57616;
inline constexpr unsigned kIdFileMruLast = 57631;
inline constexpr unsigned kIdAppAbout = 57664;
inline constexpr unsigned kIdAppExit = 57665;

// The export a resource module answers strings through: the text of a string id, or null.
inline constexpr const char* kResourceStringExport = "AfxResourceString";
using ResourceStringFn = const char* (*)(unsigned id);

class App : public CmdTarget {
 public:
  App();
  ~App() override;
  static App* Current();

  virtual bool InitInstance() { return true; }
  // Writes the recent-file list back (a profile that cannot be written is said in one message
  // box); answers the exit code.
  virtual int ExitInstance();
  // The back end's loop with its idle passes; then the frame, then the document go, and
  // ExitInstance runs. Answers the exit code.
  int Run();
  // The idle pass: the main frame's buttons, status panes and caption.
  virtual void OnIdle();
  // Every key message of the application's windows passes here first, before the frame's
  // accelerators and before the window with the focus sees it: true when the application took it
  // (it goes no further). The base takes none.
  virtual bool PreTranslateMessage(unsigned message, uintptr_t wordParam, intptr_t longParam);

  // The back end (none set: a headless one of the application's own).
  void SetBackEnd(BackEnd* backEnd) { backEnd_ = backEnd; }
  BackEnd& Back();

  // Resources: an optional resource module first, then the compiled-in table.
  void SetResources(ResourceTable resources) { resources_ = std::move(resources); }
  const ResourceTable& Resources() const { return resources_; }
  void SetResourceModule(sys::LibraryHandle module) { resourceModule_ = module; }
  sys::LibraryHandle ResourceModule() const { return resourceModule_; }
  std::optional<std::string> LoadString(unsigned id) const;
  // The program's module descriptor, which is also the instance handle the engine is given.
  void SetInstanceHandle(sys::ModuleHandle instance) { instance_ = instance; }
  sys::ModuleHandle InstanceHandle() const { return instance_; }
  // String 57344.
  std::string Title() const;
  // A box captioned with the title, owned by the main window when there is one.
  int MessageBox(const std::string& text, unsigned style);
  int MessageBox(unsigned stringId, unsigned style);

  // The profile: $<variable>, else <config>/vellumat/<fileName>.
  void SetProfileName(const char* variable, std::string fileName);
  std::string ProfilePath() const;
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback) const;
  int GetProfileInt(const std::string& section, const std::string& key, int fallback) const;
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) const;
  // Reads the recent-file list (of that many entries) from the profile.
  void LoadStdProfileSettings(std::size_t maxRecentFiles);
  void AddToRecentFileList(const std::string& path);
  const std::vector<std::string>& RecentFiles() const;
  RecentFileList* RecentList() { return recent_.get(); }

  // Documents.
  void AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate);
  SingleDocTemplate* DocTemplate() const { return template_.get(); }
  FrameWnd* MainFrame() const;
  // No switches: without an argument the new-document processing; with a file, that processing
  // first, then the file opened. False when a step failed.
  bool ProcessShellCommand(const std::vector<std::string>& arguments);
  void OnFileNew();
  void OnFileOpen();
  // Opens the recent file of that command; one that fails to open leaves the list.
  void OnOpenRecentFile(unsigned id);
  void DocumentTitleChanged();
  // The frame's windows are gone: the loop ends.
  void EndRun();

  // A step script run one step per idle pass; its failures fail the run (exit code 1).
  void SetStepScript(std::unique_ptr<StepScript> script);
  bool ScriptPending() const;

  void BeginWaitCursor();
  void EndWaitCursor();
  int WaitCursorCount() const { return waitCount_; }

 private:
  BackEnd* backEnd_ = nullptr;
  std::unique_ptr<BackEnd> ownBackEnd_;
  ResourceTable resources_;
  sys::LibraryHandle resourceModule_ = nullptr;
  sys::ModuleHandle instance_ = 0;
  const char* profileVariable_ = "AFX_PROFILE";
  std::string profileFile_ = "app.ini";
  std::unique_ptr<RecentFileList> recent_;
  std::unique_ptr<SingleDocTemplate> template_;
  std::unique_ptr<StepScript> script_;
  int waitCount_ = 0;
  bool ended_ = false;
};

}  // namespace vm::afx
