/*
 * Holds an application's run together: commands arrive through handlers registered in the
 * constructor and are passed on to the document template, while the back end supplies the loop,
 * the file dialog and the wait cursor. Template, recent-file list and script are optional, and the
 * methods that use them test for null first. Run drives the loop, tears down frame and document,
 * then lets ExitInstance save the recent files. The ended flag, set by EndRun, stops further
 * script steps and makes a later Run skip the loop.
 */
#include "afx/App.h"

#include <cstdlib>

#include "afx/BackEnd.h"
#include "afx/DocTemplate.h"
#include "afx/FrameWnd.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/StepScript.h"

#include <cstdio>
#include "sys/MessageBox.h"
#include "sys/Profile.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace vm::afx {
namespace {

// The application constructed last; its destructor clears this only if no later one has taken the
// place.
App* gCurrent = nullptr;

}  // namespace

App::App() {
  gCurrent = this;
  OnCommand(kIdFileNew, [this](unsigned) { OnFileNew(); });
  OnCommand(kIdFileOpen, [this](unsigned) { OnFileOpen(); });
  OnCommandRange(kIdFileMruFirst, kIdFileMruLast, [this](unsigned id) { OnOpenRecentFile(id); });
  // An entry is enabled while its distance from the first id is below the list's size: with 3
  // paths, 57616 to 57618 are.
  OnUpdateRange(kIdFileMruFirst, kIdFileMruLast, [this](CmdUI& ui) {
    ui.Enable(recent_ && ui.Id() - kIdFileMruFirst < recent_->Paths().size());
  });
  // Asks the main window to close instead of ending the loop here; without a frame the command
  // does nothing.
  OnCommand(kIdAppExit, [this](unsigned) {
    if (FrameWnd* frame = MainFrame()) wnd::SendMessage(frame->Window(), wnd::kWmClose, 0, 0);
  });
}

// Template and script go first, while Current() and the other members can still be used by their
// destructors.
App::~App() {
  template_.reset();
  script_.reset();
  if (gCurrent == this) gCurrent = nullptr;
}

App* App::Current() { return gCurrent; }

BackEnd& App::Back() {
  if (backEnd_) return *backEnd_;
  if (!ownBackEnd_) ownBackEnd_ = std::make_unique<HeadlessBackEnd>();
  return *ownBackEnd_;
}

// A failed save is reported but leaves the exit code at 0.
int App::ExitInstance() {
  // Said once for the whole list, whichever of its entries failed.
  if (recent_ && !recent_->WriteProfile(ProfilePath())) {
    MessageBox("The settings cannot be saved in " + ProfilePath() + ".",
               sys::kMbOk | sys::kMbIconWarning);
  }
  return 0;
}

int App::Run() {
  int code = ended_ ? 0 : Back().RunLoop(*this);
  if (template_) {
    template_->DestroyFrame();
    template_->DestroyDocument();
  }
  int exitCode = ExitInstance();
  if (script_) {
    // Script failures outrank both codes and give 1. Otherwise a nonzero loop code wins over that
    // of ExitInstance: 3 and 2 give 3, 0 and 2 give 2.
    std::vector<std::string> failures = script_->Failures();
    for (const std::string& failure : failures) std::fprintf(stderr, "script: %s\n", failure.c_str());
    if (!failures.empty()) return 1;
  }
  return code != 0 ? code : exitCode;
}

// The frame is refreshed before the script takes its step.
void App::OnIdle() {
  if (FrameWnd* frame = MainFrame(); frame && frame->Window()) frame->OnIdle();
  if (script_ && !ended_) script_->RunStep(*this);
}

bool App::PreTranslateMessage(unsigned, uintptr_t, intptr_t) { return false; }

void App::SetStepScript(std::unique_ptr<StepScript> script) { script_ = std::move(script); }

bool App::ScriptPending() const { return script_ && !script_->Done() && !ended_; }

std::optional<std::string> App::LoadString(unsigned id) const {
  if (resourceModule_) {
    auto lookup = reinterpret_cast<ResourceStringFn>(
        sys::GetProcAddress(resourceModule_, kResourceStringExport));
    // A null answer from the module falls through to the compiled-in table.
    if (lookup)
      if (const char* text = lookup(id)) return std::string(text);
  }
  if (auto found = resources_.strings.find(id); found != resources_.strings.end())
    return found->second;
  return std::nullopt;
}

std::string App::Title() const { return LoadString(kAppTitleString).value_or(""); }

int App::MessageBox(const std::string& text, unsigned style) {
  FrameWnd* frame = MainFrame();
  return sys::MessageBox(frame ? frame->Window() : 0, text, Title(), style);
}

int App::MessageBox(unsigned stringId, unsigned style) {
  return MessageBox(LoadString(stringId).value_or(""), style);
}

void App::SetProfileName(const char* variable, std::string fileName) {
  profileVariable_ = variable;
  profileFile_ = std::move(fileName);
}

std::string App::ProfilePath() const { return sys::ProfilePathFor(profileVariable_, profileFile_); }

std::string App::GetProfileString(const std::string& section, const std::string& key,
                                  const std::string& fallback) const {
  return sys::ReadProfileString(ProfilePath(), section, key, fallback);
}

// Leading digits are enough: "12abc" gives 12, while "abc" or an empty value gives the fallback.
int App::GetProfileInt(const std::string& section, const std::string& key, int fallback) const {
  std::string text = GetProfileString(section, key, "");
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || end == text.c_str()) return fallback;
  return static_cast<int>(value);
}

bool App::WriteProfileString(const std::string& section, const std::string& key,
                             const std::string& value) const {
  return sys::WriteProfileString(ProfilePath(), section, key, value);
}

void App::LoadStdProfileSettings(std::size_t maxRecentFiles) {
  recent_ = std::make_unique<RecentFileList>(maxRecentFiles);
  recent_->ReadProfile(ProfilePath());
}

void App::AddToRecentFileList(const std::string& path) {
  if (recent_) recent_->Add(path);
}

const std::vector<std::string>& App::RecentFiles() const {
  // Static, so that a reference can be returned when no list was loaded.
  static const std::vector<std::string> none;
  return recent_ ? recent_->Paths() : none;
}

void App::AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate) {
  template_ = std::move(docTemplate);
}

FrameWnd* App::MainFrame() const { return template_ ? template_->GetFrame() : nullptr; }

// The new-document step must succeed before a file is opened; arguments after the first are
// ignored.
bool App::ProcessShellCommand(const std::vector<std::string>& arguments) {
  if (!template_ || !template_->NewDocument()) return false;
  if (arguments.empty()) return true;
  return template_->OpenDocumentFile(arguments.front());
}

void App::OnFileNew() {
  if (template_) template_->NewDocument();
}

void App::OnFileOpen() {
  if (!template_) return;
  if (std::optional<std::string> path = Back().AskOpenFile("Open"))
    template_->OpenDocumentFile(*path);
}

void App::OnOpenRecentFile(unsigned id) {
  if (!template_ || !recent_) return;
  // An id below the range wraps around to a huge index, which the bounds test also refuses.
  std::size_t index = id - kIdFileMruFirst;
  if (index >= recent_->Paths().size()) return;
  // Copied, so the path stays valid if opening changes the list.
  std::string path = recent_->Paths()[index];
  if (!template_->OpenDocumentFile(path)) recent_->Remove(index);
}

void App::DocumentTitleChanged() {
  if (FrameWnd* frame = MainFrame(); frame && frame->Window()) frame->OnIdle();
}

void App::EndRun() {
  ended_ = true;
  Back().Quit();
}

// Calls nest: only the change from 0 to 1 shows the cursor, and only the return to 0 hides it.
void App::BeginWaitCursor() {
  if (waitCount_++ == 0) Back().SetWaitCursor(true);
}

// A surplus call at 0 is ignored, so the count never goes negative.
void App::EndWaitCursor() {
  if (waitCount_ > 0 && --waitCount_ == 0) Back().SetWaitCursor(false);
}

}  // namespace vm::afx
