#include "afx/StepScript.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "afx/App.h"
#include "afx/BackEnd.h"
#include "afx/FrameWnd.h"
#include "afx/HeadlessBackEnd.h"
#include "wnd/Messages.h"

namespace vm::afx {
namespace {

const std::set<std::string> kVerbs = {"wait-ready", "idle", "command", "answer", "answer-file",
                                      "expect-caption", "expect-status", "expect-menu",
                                      "screenshot", "close", "dialog"};

// "${NAME}" becomes the environment variable's value (empty when unset).
std::string Expand(const std::string& text) {
  std::string result;
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find("${", at);
    size_t close = open == std::string::npos ? open : text.find('}', open + 2);
    if (close == std::string::npos) {
      result += text.substr(at);
      break;
    }
    result += text.substr(at, open - at);
    const char* value = std::getenv(text.substr(open + 2, close - open - 2).c_str());
    result += value ? value : "";
    at = close + 1;
  }
  return result;
}

unsigned Number(const std::string& text) {
  try {
    return static_cast<unsigned>(std::stoul(text));
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::unique_ptr<StepScript> StepScript::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot read";
    return nullptr;
  }
  std::unique_ptr<StepScript> script(new StepScript);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Expand(line);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    Step step{number, "", {}, ""};
    std::istringstream words(line.substr(start));
    words >> step.verb;
    for (std::string word; words >> word;) step.words.push_back(word);
    size_t afterVerb = line.find_first_not_of(" \t", start + step.verb.size());
    step.rest = afterVerb == std::string::npos ? "" : line.substr(afterVerb);
    if (!kVerbs.count(step.verb)) {
      *error = path + ":" + std::to_string(number) + ": unknown step '" + step.verb + "'";
      return nullptr;
    }
    script->steps_.push_back(std::move(step));
  }
  return script;
}

void StepScript::QueueDialogAction(const Step& step) {
  std::string error;
  std::optional<dlg::DialogAction> action = dlg::ParseDialogAction(step.rest, &error);
  if (!action) {
    Fail(step, error);
    return;
  }
  dialogs_.Queue(*action);
}

void StepScript::Fail(const Step& step, const std::string& what) {
  failures_.push_back("line " + std::to_string(step.line) + " (" + step.verb + "): " + what);
}

bool StepScript::RunStep(App& app) {
  if (Done()) return false;
  const Step& step = steps_[next_];
  FrameWnd* frame = app.MainFrame();
  if (step.verb == "wait-ready") {
    if (!frame || !app.Back().FrameReady(*frame)) return false;
  } else if (step.verb == "idle") {
    if (frame && frame->Window()) frame->OnIdle();
  } else if (step.verb == "command") {
    if (!frame || !frame->OnCommand(Number(step.rest))) Fail(step, "nothing ran");
  } else if (step.verb == "answer") {
    static const std::pair<const char*, int> kAnswers[] = {
        {"yes", sys::kIdYes}, {"no", sys::kIdNo}, {"ok", sys::kIdOk}, {"cancel", sys::kIdCancel}};
    bool known = false;
    for (const auto& [word, answer] : kAnswers)
      if (step.rest == word) {
        boxes_.Answer(answer);
        known = true;
      }
    if (!known) Fail(step, "unknown answer '" + step.rest + "'");
  } else if (step.verb == "answer-file") {
    app.Back().QueueFileAnswer(step.rest == "cancel" ? std::nullopt
                                                     : std::optional<std::string>(step.rest));
  } else if (step.verb == "expect-caption") {
    std::string caption = frame ? frame->Caption() : "";
    if (caption != step.rest) Fail(step, "the caption is '" + caption + "'");
  } else if (step.verb == "expect-status") {
    size_t space = step.rest.find(' ');
    unsigned pane = Number(step.rest.substr(0, space));
    std::string expected = space == std::string::npos ? "" : step.rest.substr(space + 1);
    StatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    std::string text = bar && pane < bar->Panes().size() ? bar->Panes()[pane].text : "<none>";
    if (text != expected) Fail(step, "the pane says '" + text + "'");
  } else if (step.verb == "expect-menu") {
    if (step.words.size() < 2 || !frame) {
      Fail(step, "expects an id and a state");
    } else {
      MenuEntry entry = frame->MenuEntryOf(Number(step.words[0]));
      bool enabled = step.words[1] == "enabled";
      bool checked = step.words.size() > 2 && step.words[2] == "checked";
      if (entry.enabled != enabled || (entry.checked != 0) != checked)
        Fail(step, std::string("the entry is ") + (entry.enabled ? "enabled" : "disabled") +
                       (entry.checked ? " checked" : ""));
    }
  } else if (step.verb == "screenshot") {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(step.rest).parent_path(), ignored);
    if (!frame || !app.Back().SaveScreenshot(*frame, step.rest)) Fail(step, "no screenshot");
  } else if (step.verb == "dialog") {
    QueueDialogAction(step);
  } else if (step.verb == "close") {
    if (frame) wnd::PostMessage(frame->Window(), wnd::kWmClose, 0, 0);
  }
  ++next_;
  return true;
}

std::vector<std::string> StepScript::Failures() const {
  std::vector<std::string> failures = failures_;
  failures.insert(failures.end(), dialogs_.Failures().begin(), dialogs_.Failures().end());
  if (dialogs_.Left())
    failures.push_back(std::to_string(dialogs_.Left()) + " dialog action(s) never played");
  if (boxes_.Unexpected())
    failures.push_back(std::to_string(boxes_.Unexpected()) + " message box(es) had no answer");
  if (boxes_.AnswersLeft())
    failures.push_back(std::to_string(boxes_.AnswersLeft()) + " answer(s) no message box took");
  for (size_t i = next_; i < steps_.size(); ++i)
    failures.push_back("line " + std::to_string(steps_[i].line) + " (" + steps_[i].verb +
                       "): never reached");
  return failures;
}

}  // namespace vm::afx
