/*
 * Plays a text script against a running application, one step per line. Load expands variables,
 * splits each line into verb, words and rest, and rejects unknown verbs; RunStep then plays one
 * step per call, and the caller keeps calling it. Answers to message boxes, file prompts and
 * dialogs are queued, so their steps must come before the step that opens the box. A failed step
 * is recorded and the script goes on; Failures gathers those records along with unused answers and
 * steps not reached.
 */
#include "afx/StepScript.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "afx/App.h"
#include "afx/BackEnd.h"
#include "afx/FrameWnd.h"
#include "afx/Document.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/PrintDialog.h"
#include "afx/View.h"
#include "sys/Timer.h"
#include "wnd/Messages.h"

namespace vm::afx {
namespace {

// Load checks each verb against this set, and RunStep has a branch for each one. A verb added here
// without a branch there would count as done without doing anything.
const std::set<std::string> kVerbs = {"wait-ready", "idle", "command", "answer", "answer-file",
                                      "expect-caption", "expect-status", "expect-menu",
                                      "screenshot", "close", "dialog", "click", "dblclick",
                                      "key", "expect-button", "expect-file", "answer-print",
                                      "hover", "wait", "drag", "resize"};

// "${NAME}" becomes the environment variable's value (empty when unset).
std::string Expand(const std::string& text) {
  std::string result;
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find("${", at);
    // A missing "${" and a missing "}" both end up as npos here, so an unclosed "${" is copied as
    // it stands.
    size_t close = open == std::string::npos ? open : text.find('}', open + 2);
    if (close == std::string::npos) {
      result += text.substr(at);
      break;
    }
    result += text.substr(at, open - at);
    const char* value = std::getenv(text.substr(open + 2, close - open - 2).c_str());
    result += value ? value : "";
    // The search goes on in the source text after the brace, so a "${" inside a variable's value
    // is not expanded again.
    at = close + 1;
  }
  return result;
}

// Reads leading digits, so "12abc" gives 12; text without a number, or one too large for stoul,
// gives 0. Whole is the strict counterpart.
unsigned Number(const std::string& text) {
  try {
    return static_cast<unsigned>(std::stoul(text));
  } catch (...) {
    return 0;
  }
}

// A whole decimal number, or none.
std::optional<int> Whole(const std::string& text) {
  // Nine digits at most keep the value below the limit of a 32-bit int, so stoi cannot throw.
  // Signs are refused too, which means that no step using this can name a negative coordinate.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(text);
}

// "F1".."F12", a named key, one letter or digit, or a decimal key code; "ctrl+", "shift+" and
// "alt+" in front add modifiers. None for anything else.
std::optional<std::pair<unsigned, unsigned>> ReadKey(std::string text) {
  static const std::pair<const char*, unsigned> kModifiers[] = {
      {"ctrl+", kAccelControl}, {"shift+", kAccelShift}, {"alt+", kAccelAlt}};
  static const std::pair<const char*, unsigned> kNames[] = {
      {"BACK", wnd::kVkBack},   {"TAB", wnd::kVkTab},       {"RETURN", wnd::kVkReturn},
      {"ESCAPE", wnd::kVkEscape}, {"SPACE", wnd::kVkSpace}, {"PRIOR", wnd::kVkPrior},
      {"NEXT", wnd::kVkNext},   {"END", wnd::kVkEnd},       {"HOME", wnd::kVkHome},
      {"LEFT", wnd::kVkLeft},   {"UP", wnd::kVkUp},         {"RIGHT", wnd::kVkRight},
      {"DOWN", wnd::kVkDown},   {"INSERT", wnd::kVkInsert}, {"DELETE", wnd::kVkDelete}};
  unsigned modifiers = 0;
  // Starts over after each prefix found, so modifiers may come in any order: "shift+ctrl+F5"
  // leaves "F5" with modifiers 2 | 1 = 3. A prefix with nothing after it is not stripped and ends
  // as no key.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, bit] : kModifiers) {
      std::string_view head(prefix);
      if (text.size() > head.size() && text.compare(0, head.size(), head) == 0) {
        modifiers |= bit;
        text.erase(0, head.size());
        found = true;
      }
    }
  }
  for (const auto& [name, key] : kNames)
    if (text == name) return std::pair(key, modifiers);
  // "F5" gives kVkF1 + 4. A lone "F" is too short for this test and is taken as the letter below.
  if (text.size() >= 2 && text[0] == 'F')
    if (std::optional<int> n = Whole(text.substr(1)); n && *n >= 1 && *n <= 12)
      return std::pair(wnd::kVkF1 + static_cast<unsigned>(*n - 1), modifiers);
  // This comes before the decimal codes, so "5" is the digit key with code 53, not key code 5; "a"
  // and "A" both give 65.
  if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0])))
    return std::pair(static_cast<unsigned>(std::toupper(static_cast<unsigned char>(text[0]))),
                     modifiers);
  if (std::optional<int> code = Whole(text); code && *code > 0 && *code < 256)
    return std::pair(static_cast<unsigned>(*code), modifiers);
  return std::nullopt;
}

// Pane n (from 1) of the frame: the frame's document's views in the order they were made.
View* PaneView(FrameWnd* frame, int pane) {
  Document* document = frame ? frame->CreationDocument() : nullptr;
  if (!document || pane < 1 || static_cast<size_t>(pane) > document->Views().size())
    return nullptr;
  return document->Views()[static_cast<size_t>(pane - 1)];
}

}  // namespace

// Returns null with *error filled when the file cannot be read or a verb is unknown, so error must
// not be null. Arguments are not checked here; a bad one shows up when its step runs.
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
    // Drops the carriage return of a CRLF file, which would otherwise stay in rest and spoil exact
    // comparisons.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Expansion comes before the split, so a value with blanks becomes several words, while rest
    // keeps it whole.
    line = Expand(line);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    Step step{number, "", {}, ""};
    std::istringstream words(line.substr(start));
    words >> step.verb;
    for (std::string word; words >> word;) step.words.push_back(word);
    // The rest keeps inner and trailing blanks, for paths and captions. "expect-status 2 Ln 1" has
    // the words "2", "Ln" and "1" but the rest "2 Ln 1".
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

// Only queues the action. Text that does not parse is recorded as a failure of this step, and
// nothing is queued for it.
void StepScript::QueueDialogAction(const Step& step) {
  std::string error;
  std::optional<dlg::DialogAction> action = dlg::ParseDialogAction(step.rest, &error);
  if (!action) {
    Fail(step, error);
    return;
  }
  dialogs_.Queue(*action);
}

// "answer-print PRINTER [FROM TO] [selection]": the print dialog's printer, its page range and
// Selection box, then OK. The printer's name may hold blanks.
void StepScript::QueuePrintAnswer(const Step& step) {
  std::vector<std::string> words = step.words;
  bool selection = !words.empty() && words.back() == "selection";
  if (selection) words.pop_back();
  std::optional<int> from, to;
  // A range needs three words so that at least one is left for the printer's name. "My Printer 2 4
  // selection" gives "My Printer", pages 2 to 4 and the Selection box, while "Printer 2" is all
  // name.
  if (words.size() >= 3) {
    from = Whole(words[words.size() - 2]);
    to = Whole(words.back());
    if (from && to) words.resize(words.size() - 2);
  }
  // A reversed range such as "4 2" is still recognised as a range and refused here, before any
  // action is queued.
  if (words.empty() || (from && to && (*from < 1 || *to < *from))) {
    Fail(step, "expects a printer, a page range FROM TO with 1 <= FROM <= TO, and 'selection'");
    return;
  }
  std::string printer = words.front();
  for (size_t i = 1; i < words.size(); ++i) printer += " " + words[i];
  using Kind = dlg::DialogAction::Kind;
  // The fields go in first and the click on OK last, since OK accepts what the dialog holds at
  // that point.
  dialogs_.Queue({kIddPrint, Kind::SelectText, kIdcPrinter, printer});
  if (from && to) {
    dialogs_.Queue({kIddPrint, Kind::Type, kIdcFromPage, std::to_string(*from)});
    dialogs_.Queue({kIddPrint, Kind::Type, kIdcToPage, std::to_string(*to)});
  }
  if (selection) dialogs_.Queue({kIddPrint, Kind::Check, kIdcSelection, "", 1});
  dialogs_.Queue({kIddPrint, Kind::Click, dlg::kIdOk, ""});
}

// Records the failure without stopping the script: RunStep still moves on to the next step.
void StepScript::Fail(const Step& step, const std::string& what) {
  failures_.push_back("line " + std::to_string(step.line) + " (" + step.verb + "): " + what);
}

// Returns true when a step was finished, even with a failure, and false when the script is done or
// the current step must wait. A waiting step returns before next_ is advanced, so the next call
// tries it again.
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
    // The whole rest must match, so "yes " with a trailing blank is an unknown answer.
    for (const auto& [word, answer] : kAnswers)
      if (step.rest == word) {
        boxes_.Answer(answer);
        known = true;
      }
    if (!known) Fail(step, "unknown answer '" + step.rest + "'");
  } else if (step.verb == "answer-file") {
    // The word cancel queues an empty optional; anything else is taken as the path, blanks
    // included.
    app.Back().QueueFileAnswer(step.rest == "cancel" ? std::nullopt
                                                     : std::optional<std::string>(step.rest));
  } else if (step.verb == "expect-caption") {
    std::string caption = frame ? frame->Caption() : "";
    if (caption != step.rest) Fail(step, "the caption is '" + caption + "'");
  } else if (step.verb == "expect-status") {
    // The pane is a position counted from 0, not an indicator id. Without a space the expected
    // text is empty, so "expect-status 1" checks that the second pane is blank.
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
      // Any second word other than "enabled" means disabled, and without "checked" as the third
      // word the entry must be unchecked. Every nonzero check state counts as checked.
      bool enabled = step.words[1] == "enabled";
      bool checked = step.words.size() > 2 && step.words[2] == "checked";
      if (entry.enabled != enabled || (entry.checked != 0) != checked)
        Fail(step, std::string("the entry is ") + (entry.enabled ? "enabled" : "disabled") +
                       (entry.checked ? " checked" : ""));
    }
  } else if (step.verb == "screenshot") {
    std::error_code ignored;
    // An error in making the folder is dropped, as the result of SaveScreenshot decides whether
    // the step fails.
    std::filesystem::create_directories(std::filesystem::path(step.rest).parent_path(), ignored);
    if (!frame || !app.Back().SaveScreenshot(*frame, step.rest)) Fail(step, "no screenshot");
  } else if (step.verb == "dialog") {
    QueueDialogAction(step);
  } else if (step.verb == "wait") {
    std::optional<int> ms = step.words.size() == 1 ? Whole(step.words[0]) : std::nullopt;
    if (!ms) {
      Fail(step, "expects milliseconds");
    } else if (dynamic_cast<HeadlessBackEnd*>(&app.Back())) {
      // Nothing moves the headless clock but the script: the time passes at once.
      sys::AdvanceClock(static_cast<uint64_t>(*ms));
    } else {
      // A screen's timers fire as real time passes: the step holds until that much has.
      const auto now = std::chrono::steady_clock::now();
      // The deadline is set on the first try only and kept in a member across calls; setting it on
      // each try would push it ahead forever.
      if (!waitUntil_) waitUntil_ = now + std::chrono::milliseconds(*ms);
      if (now < *waitUntil_) return false;
      // Without the reset, the next wait step would find this old deadline already passed and end
      // at once.
      waitUntil_.reset();
    }
  } else if (step.verb == "drag") {
    std::optional<int> pane, x1, y1, x2, y2;
    // With any other number of words the optionals stay empty, and the check on the view reports
    // the step.
    if (step.words.size() == 5) {
      pane = Whole(step.words[0]);
      x1 = Whole(step.words[1]);
      y1 = Whole(step.words[2]);
      x2 = Whole(step.words[3]);
      y2 = Whole(step.words[4]);
    }
    View* view = pane && x1 && y1 && x2 && y2 ? PaneView(frame, *pane) : nullptr;
    if (!view || !view->Window()) {
      Fail(step, "expects a pane of the frame and two points in it");
    } else {
      // Press, move with the button held, release where the move ended.
      const intptr_t to = wnd::MakePointParam(*x2, *y2);
      wnd::WindowHandle window = view->Window();
      wnd::SendMessage(window, wnd::kWmLButtonDown, wnd::kMkLButton, wnd::MakePointParam(*x1, *y1));
      wnd::SendMessage(window, wnd::kWmMouseMove, wnd::kMkLButton, to);
      wnd::SendMessage(window, wnd::kWmLButtonUp, 0, to);
    }
  } else if (step.verb == "click" || step.verb == "dblclick" || step.verb == "hover") {
    std::optional<int> pane, x, y;
    if (step.words.size() == 3) {
      pane = Whole(step.words[0]);
      x = Whole(step.words[1]);
      y = Whole(step.words[2]);
    }
    View* view = pane && x && y ? PaneView(frame, *pane) : nullptr;
    if (!view || !view->Window()) {
      Fail(step, "expects a pane of the frame and a point in it");
    } else {
      // What a mouse sends: a move without a button for a hover; press and release for a click,
      // and for a double click the second press arrives as the double-click message.
      const intptr_t point = wnd::MakePointParam(*x, *y);
      wnd::WindowHandle window = view->Window();
      if (step.verb == "hover") {
        wnd::SendMessage(window, wnd::kWmMouseMove, 0, point);
      } else {
        // A double click passes through here as well, so the window gets down, up, double click,
        // up.
        wnd::SendMessage(window, wnd::kWmLButtonDown, wnd::kMkLButton, point);
        wnd::SendMessage(window, wnd::kWmLButtonUp, 0, point);
      }
      if (step.verb == "dblclick") {
        wnd::SendMessage(window, wnd::kWmLButtonDblClk, wnd::kMkLButton, point);
        wnd::SendMessage(window, wnd::kWmLButtonUp, 0, point);
      }
    }
  } else if (step.verb == "key") {
    std::optional<std::pair<unsigned, unsigned>> key =
        step.words.size() == 1 ? ReadKey(step.words[0]) : std::nullopt;
    if (!key || !frame) {
      Fail(step, "expects one key: F1..F12, a key name, a letter or a code, after ctrl+/shift+/alt+");
    } else {
      // As the keyboard delivers it: the application's pre-translation first, then the
      // accelerators; any other key goes to the active pane, as the focus would send it.
      View* view = frame->GetActiveView();
      // Without an active pane that has a window, the key goes to the frame's own window.
      wnd::WindowHandle window = view && view->Window() ? view->Window() : frame->Window();
      // The order matters: a key taken by the pre-translation never reaches the accelerators. The
      // modifiers are used only there; the window messages carry the key alone.
      const bool toPane = !app.PreTranslateMessage(wnd::kWmKeyDown, key->first, 1) &&
                          !frame->TranslateAccelerator(key->first, key->second);
      if (toPane) wnd::SendMessage(window, wnd::kWmKeyDown, key->first, 1);
      // The pre-translation sees the release even when the press was taken, but the window gets a
      // release only if it got the press.
      if (!app.PreTranslateMessage(wnd::kWmKeyUp, key->first, 1) && toPane)
        wnd::SendMessage(window, wnd::kWmKeyUp, key->first, 1);
    }
  } else if (step.verb == "expect-button") {
    std::optional<int> id = step.words.size() == 2 ? Whole(step.words[0]) : std::nullopt;
    if (!id || !frame || (step.words[1] != "shown" && step.words[1] != "hidden")) {
      Fail(step, "expects a command id and shown or hidden");
    } else {
      const ToolBar::Button* button = nullptr;
      // The first button with the command wins when several toolbars have one.
      for (const auto& bar : frame->ToolBars())
        for (const ToolBar::Button& each : bar->Buttons())
          if (!button && each.command == static_cast<unsigned>(*id)) button = &each;
      if (!button)
        Fail(step, "no toolbar has that button");
      else if (button->hidden != (step.words[1] == "hidden"))
        Fail(step, std::string("the button is ") + (button->hidden ? "hidden" : "shown"));
    }
  } else if (step.verb == "expect-file") {
    std::error_code error;
    // The error_code overloads keep a missing path from throwing, and the size is read only once
    // the path is known to be a regular file.
    if (step.rest.empty() || !std::filesystem::is_regular_file(step.rest, error) ||
        std::filesystem::file_size(step.rest, error) == 0)
      Fail(step, "no file with contents there");
  } else if (step.verb == "answer-print") {
    QueuePrintAnswer(step);
  } else if (step.verb == "resize") {
    std::optional<int> width = step.words.size() == 2 ? Whole(step.words[0]) : std::nullopt;
    std::optional<int> height = step.words.size() == 2 ? Whole(step.words[1]) : std::nullopt;
    if (!width || !height || *width < 1 || *height < 1)
      Fail(step, "expects a width and a height");
    else if (frame)
      app.Back().ResizeFrame(*frame, *width, *height);
  } else if (step.verb == "close") {
    // The close is posted rather than sent, so this step can finish and next_ advance before the
    // frame handles it.
    if (frame) wnd::PostMessage(frame->Window(), wnd::kWmClose, 0, 0);
  }
  ++next_;
  return true;
}

// Changes nothing and can be called at any time, but before the script's end it also lists the
// steps and answers still to come.
std::vector<std::string> StepScript::Failures() const {
  std::vector<std::string> failures = failures_;
  // Both calls must return a reference to the same container, since begin and end of two copies
  // would not form a range.
  failures.insert(failures.end(), dialogs_.Failures().begin(), dialogs_.Failures().end());
  if (dialogs_.Left())
    failures.push_back(std::to_string(dialogs_.Left()) + " dialog action(s) never played");
  if (boxes_.Unexpected())
    failures.push_back(std::to_string(boxes_.Unexpected()) + " message box(es) had no answer");
  for (const std::string& text : boxes_.UnexpectedTexts())
    failures.push_back("unanswered box: " + text);
  // A leftover answer means that a box the script counted on never appeared.
  if (boxes_.AnswersLeft())
    failures.push_back(std::to_string(boxes_.AnswersLeft()) + " answer(s) no message box took");
  // Starts at next_, so a step that is still waiting is listed as never reached too.
  for (size_t i = next_; i < steps_.size(); ++i)
    failures.push_back("line " + std::to_string(steps_[i].line) + " (" + steps_[i].verb +
                       "): never reached");
  return failures;
}

}  // namespace vm::afx
