// "vmtool host": binds an engine library as the viewer binds it (load, compatibility number, the
// numbered exports by decorated name) and runs a script of export calls, printing a transcript.
// It calls nothing of the engine that vmtool links: only what it binds.
#include "HostCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostNames.h"
#include "ToolOptions.h"
#include "VellumatExportTable.h"
#include "api/ExportCall.h"
#include "api/Vellumat.h"
#include "gdi/Gdi.h"
#include "sys/Library.h"
#include "sys/Profile.h"
#include "sys/Resource.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vmtool {
namespace {

using vm::ExportResult;
using vm::ExportRowInfo;

// Loads an engine library by name, checks its compatibility text and plays a script of calls
// against its exports, printing what they answer. Binding resolves the addresses; ScriptRunner
// takes the script line by line and either runs a command that stands in for a host or turns the
// words into an argument array for CallExport. The callbacks handed to the engine are plain
// functions, so they reach the script's state through file-level variables or through the data
// word they get. The Binding must outlive the runner, whose windows still send messages to the
// bound hook while they are destroyed.
constexpr int kTableSize = static_cast<int>(std::size(kVmExportTable));
// Fills the buffers lent to an export: a buffer that still holds nothing else was not written to.
constexpr char kSentinel = '#';

// Paths below the engine home print as "<home>/...", so transcripts do not depend on it.
std::string engineHome;

// Replaces each occurrence of the home by "<home>/". The home ends in a slash by then, hence the
// slash in the replacement; an empty home is skipped, as it would match at every position.
std::string ShowHome(std::string shown) {
  if (!engineHome.empty()) {
    for (size_t at = shown.find(engineHome); at != std::string::npos;
         at = shown.find(engineHome, at)) {
      shown.replace(at, engineHome.size(), "<home>/");
      // Steps over the seven characters of "<home>/"; with a home of "/" the slash just inserted
      // would otherwise match again without end.
      at += 7;
    }
  }
  return shown;
}

std::string ShowText(const char* text) {
  if (!text) return "null";
  return "\"" + ShowHome(text) + "\"";
}

// Handles, counts and flags print as numbers; a word no 32-bit value could be is an address.
std::string ShowWord(VmWord word) {
  // Both readings of a 32-bit word pass, from -2147483648 signed to 4294967295 unsigned. What lies
  // outside would differ from run to run, so its value is not printed.
  if (word < -0x80000000LL || word > 0xFFFFFFFFLL) return "<address>";
  char text[32];
  // 65535 still prints in decimal and 65536 as 0x10000; negative words stay decimal.
  if (word > 0xFFFF)
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(word));
  else
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(word));
  return text;
}

// Windows the script made, by handle: events and transcripts name them as the script does.
std::map<VmWord, std::string> windowNames;

// Names outlive their windows here, so an event that names a destroyed window still prints as the
// script called it.
std::string ShowObject(VmWord object) {
  auto found = windowNames.find(object);
  return found == windowNames.end() ? ShowWord(object) : found->second;
}

// How deep the transcript is inside events whose handler ran a script line: each level indents
// the lines printed there by two spaces.
int eventDepth = 0;

// Declared apart from its definition because GCC takes the format attribute on a declaration; with
// it the compiler checks the arguments against the format.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  // Pads an empty string to the width, so depth 2 prints four spaces. The indent comes once per
  // call: further lines inside one text start at the margin.
  std::printf("%*s", 2 * eventDepth, "");
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
}

// The event's a as the transcript shows it: the scroll-bar record's values rather than its
// address.
std::string ShowEventA(VmWord event, VmWord a) {
  // A scroll-bar event whose a is 0 has no record to read, so it prints as a plain 0.
  if (event != VM_EV_SCROLL_BARS || !a) return ShowWord(a);
  const auto* bar = reinterpret_cast<const VmScrollBarRecord*>(a);
  return "{bar " + ShowWord(bar->bar) + ", position " + ShowWord(bar->position) + ", page " +
         ShowWord(bar->page) + ", maximum " + ShowWord(bar->maximum) + "}";
}

// The recording event procedure: one transcript line per event, answered from the script; a
// script line waiting for the event (`on`) runs inside it.
std::map<VmWord, VmWord> answers;
// Set by ScriptRunner for as long as it lives and empty otherwise; RecordEvent tests it before the
// call.
std::function<void(VmWord)> runLineDueAt;

VmWord RecordEvent(VmWord object, VmWord event, VmWord a, VmWord b, VmWord) {
  Say("event %ld: object %s, a %s, b %s\n", static_cast<long>(event), ShowObject(object).c_str(),
      ShowEventA(event, a).c_str(), ShowWord(b).c_str());
  // Runs after the event's own line is printed, so that what the waiting line prints follows it,
  // one level deeper.
  if (runLineDueAt) runLineDueAt(event);
  // Looked up after the waiting line has run: an `answer` given inside the event already counts
  // for that event. An event without an answer gets 0.
  auto found = answers.find(event);
  return found == answers.end() ? 0 : found->second;
}

// One bound library: the compatibility-checked binding of every numbered export.
class Binding {
 public:
  // Also cleans up after a Bind that stopped halfway. The addresses in bound_ are dead from here
  // on.
  ~Binding() {
    if (library_) vm::sys::FreeLibrary(library_);
  }
  // Checks the compatibility text before resolving the numbered exports, then stops at the first
  // one missing. On failure the library stays loaded until the destructor runs, and the object is
  // not fit for calls.
  bool Bind(const std::string& libraryName) {
    label_ = Label(libraryName);
    library_ = vm::sys::LoadLibrary(libraryName);
    if (!library_) {
      std::printf("%s: cannot load\n", label_.c_str());
      return false;
    }
    // The decorated form is _NAME@N, with N the bytes of arguments on the stack; this export takes
    // none.
    auto compatibility = reinterpret_cast<const char* (*)()>(
        vm::sys::GetProcAddress(library_, "_VmGetCmptlNo@0"));
    const char* number = compatibility ? compatibility() : nullptr;
    // A library without the export counts as a mismatch, just like one that answers a different
    // text.
    if (!number || std::strcmp(number, VM_CMPTL_NO) != 0) {
      std::printf("%s: version mismatch\n", label_.c_str());
      return false;
    }
    for (int i = 0; i < kTableSize; ++i) {
      char name[64];
      // The number goes in as lower-case hex and the argument bytes in decimal: number 0x1A with 8
      // bytes gives "_P1a@8". A library whose export takes a different argument size therefore
      // fails to bind here and not in the middle of a call.
      std::snprintf(name, sizeof name, "_P%lx@%d", kVmExportTable[i].number,
                    kVmExportTable[i].argBytes);
      void* address = vm::sys::GetProcAddress(library_, name);
      if (!address) {
        // At this point i is the count of exports found before the missing one, so a failure on
        // the first row prints "bound 0".
        std::printf("%s: cmptl %s, bound %d of %d, missing %s\n", label_.c_str(), number, i,
                    kTableSize, name);
        return false;
      }
      // Kept without its signature under the table's plain name, which is what scripts use.
      // Whoever calls it must first cast it back to the real signature, or go through CallExport.
      bound_[kVmExportTable[i].name] = reinterpret_cast<void (*)()>(address);
    }
    // Not required: without this export the binding still succeeds, prints an empty version, and
    // Find answers null for the name.
    auto version = reinterpret_cast<const char* (*)()>(
        vm::sys::GetProcAddress(library_, "_VmGetTextVersion@0"));
    bound_["VmGetCmptlNo"] = reinterpret_cast<void (*)()>(compatibility);
    bound_["VmGetTextVersion"] = reinterpret_cast<void (*)()>(version);
    std::printf("%s: cmptl %s, bound %d of %d, \"%s\"\n", label_.c_str(), number, kTableSize,
                kTableSize, version ? version() : "");
    return true;
  }
  // Null stands both for a name that was not bound and for one stored with a null address, so
  // callers need one test.
  void (*Find(const std::string& name) const)() {
    auto found = bound_.find(name);
    return found == bound_.end() ? nullptr : found->second;
  }

 private:
  // "VMENGW21" for the name or for a path ".../libVMENGW21.so".
  static std::string Label(const std::string& name) {
    // Without a slash rfind answers npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string label = name.substr(name.rfind('/') + 1);
    if (label.rfind("lib", 0) == 0) label.erase(0, 3);
    if (size_t dot = label.find('.'); dot != std::string::npos) label.erase(dot);
    return label;
  }

  vm::sys::LibraryHandle library_ = nullptr;
  std::string label_;
  std::map<std::string, void (*)()> bound_;
};

// The bound window hook: the script's windows offer each message to it first.
using HookProc = VmWord (*)(VmHWnd, VmWord, VmWord, VmWord, VmWord*);
// Null until a runner exists, and also when the library has no such export; messages then go
// straight to DefWindowProc.
HookProc hookWindowMessage = nullptr;

// A nonzero answer from the hook means that it dealt with the message, and the value it left in
// result goes back to the sender. Otherwise the default procedure runs.
intptr_t ScriptWindowProc(vm::wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                          intptr_t longParam) {
  VmWord result = 0;
  if (hookWindowMessage &&
      hookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result))
    return result;
  return vm::wnd::DefWindowProc(window, message, wordParam, longParam);
}

// A read procedure handing out a file's bytes in blocks of a fixed size; it counts its calls.
struct ReadSource {
  std::string bytes;
  // At least 1, as `proc` refuses 0: with empty blocks ReadBlock would report more to come without
  // end.
  size_t block = 0;
  // The next byte to hand out, at most bytes.size(). Nothing rewinds it, so reading the same file
  // again from the start takes a new `proc` line.
  size_t at = 0;
  int blocks = 0;
  int closings = 0;
  // The totals at the last printout, by which ShowReadCounts tells whether there is news.
  int shownBlocks = 0;
  int shownClosings = 0;
};

// The data word is the ReadSource itself, passed by the script as NAME.data. A call with both
// addresses null is the closing call and is just counted. Ten bytes in blocks of 4 come as 4, 4
// and 2 bytes, with more set to 1, 1 and 0. The piece points into the source's own bytes, so the
// source must outlive its use.
const char* ReadBlock(VmWord data, int32_t* length, int32_t* more) {
  auto* source = reinterpret_cast<ReadSource*>(data);
  if (!length && !more) {
    ++source->closings;
    return nullptr;
  }
  // Once the bytes are used up this is 0, and a further call answers length 0 with nothing more to
  // come.
  const size_t size = std::min(source->block, source->bytes.size() - source->at);
  const char* piece = source->bytes.data() + source->at;
  source->at += size;
  ++source->blocks;
  if (length) *length = static_cast<int32_t>(size);
  if (more) *more = source->at < source->bytes.size() ? 1 : 0;
  return piece;
}

// A progress procedure that counts its calls and lets the parse go on.
struct ProgressCount {
  int calls = 0;
  int shownCalls = 0;
};

int CountProgress(const VmParseRecord*, VmWord data) {
  ++reinterpret_cast<ProgressCount*>(data)->calls;
  return 1;
}

// Enumeration procedures: each prints the item it gets (as a text or as a word) and answers 0.
VmWord PrintTextItem(VmWord item, VmWord) {
  Say("  item %s\n", ShowText(reinterpret_cast<const char*>(item)).c_str());
  return 0;
}

VmWord PrintWordItem(VmWord item, VmWord) {
  Say("  item %s\n", ShowWord(item).c_str());
  return 0;
}

// A property array of the host: 3 groups of 33 text pointers. The texts the script sets are the
// host's own (kept in `texts`); the engine puts its own copies in with its exports.
struct HostPropArray {
  // A null entry is an unset property.
  char* entries[99] = {};
  // Texts pile up rather than being replaced, so a pointer the engine took from an entry stays
  // valid after the script sets that entry again.
  std::vector<std::unique_ptr<std::string>> texts;
};

// A null-terminated array of texts, or an array of words, for the declaration exports.
struct HostTextArray {
  // Held by pointer so the characters stay put when the vector grows; a short std::string stores
  // them inside itself and would take them along on a move.
  std::vector<std::unique_ptr<std::string>> texts;
  // Points into texts; this is the array an export sees, closed by the null that the `texts`
  // command appends.
  std::vector<const char*> pointers;
};

// A relative name is the engine home's, as the engine reads it.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  // An empty name is passed on as it is, so that the open fails instead of trying the home folder
  // itself.
  std::ifstream file(path.empty() || path[0] == '/' ? path : engineHome + path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// The row supplies the argument size and result kind, which Binding does not keep.
const ExportRowInfo* FindRow(const std::string& name) {
  for (const ExportRowInfo& row : vm::kExportRows)
    if (name == row.name) return &row;
  return nullptr;
}

// Splits a script line into words; a quoted text is one word, kept with its quotes.
bool SplitLine(const std::string& line, std::vector<std::string>& words) {
  // Commas and parentheses count as blanks, so Foo("a b", 3) gives the words Foo, "a b" and 3, and
  // Foo "a b" 3 gives the same. Words are not empty: even an empty text keeps its two quotes,
  // which lets callers look at word[0].
  size_t at = 0;
  while (at < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[at])) || line[at] == ',' ||
        line[at] == '(' || line[at] == ')') {
      ++at;
      continue;
    }
    // A quote opens a text only at the start of a word; inside one it is an ordinary character.
    // There is no escape, so a text cannot contain a quote.
    if (line[at] == '"') {
      size_t end = line.find('"', at + 1);
      if (end == std::string::npos) return false;
      words.push_back(line.substr(at, end - at + 1));
      at = end + 1;
      continue;
    }
    size_t end = at;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) &&
           line[end] != ',' && line[end] != '(' && line[end] != ')')
      ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return true;
}

// Runs script lines against one Binding and owns what they create, keyed by the script's names.
// Run is the way in for lines of the script, RunLineDueAt for lines that wait for an event; both
// end in RunLine. Since the constructor sets file-level hooks and the destructor clears them,
// there can be just one runner at a time.
class ScriptRunner {
 public:
  explicit ScriptRunner(const Binding& binding) : binding_(binding) {
    hookWindowMessage = reinterpret_cast<HookProc>(binding_.Find("VmHookWindowMessage"));
    // Captures this, so the runner must stay where it was constructed.
    runLineDueAt = [this](VmWord event) { RunLineDueAt(event); };
  }
  // The order matters. Waiting lines are cut off first, so events raised by the destruction run no
  // script; the message hook stays until the windows are gone, so the engine still sees their last
  // messages.
  ~ScriptRunner() {
    runLineDueAt = nullptr;
    for (const auto& [name, window] : windows_) vm::wnd::DestroyWindow(window);
    hookWindowMessage = nullptr;
  }

  // Runs one line; false (with a message) for a line it cannot run, or after a line run inside
  // an event could not run.
  bool Run(const std::string& line, const std::string& where) {
    where_ = where;
    // Several commands read numbers with std::stoi and its kin, which throw; both errors end here
    // as a message about the line.
    try {
      if (!RunLine(line, true)) return false;
    } catch (const std::invalid_argument&) {
      return Fail("a number was expected", line);
    } catch (const std::out_of_range&) {
      return Fail("a number out of range", line);
    }
    // The outer line has finished by now: a failure inside an event is remembered during the call
    // and reported once the engine has returned.
    return !dueLineFailed_;
  }

  // A line for each `on` whose event never came.
  void ShowLinesNeverRun() {
    // Lines that ran were taken off the list, so what is left is what never came due.
    for (const auto& [event, line] : dueLines_)
      Say("on %ld never ran: %s\n", static_cast<long>(event), line.c_str());
  }

 private:
  // Outside events the host's pending paints are delivered after the line; inside one they wait
  // for the line that raised it, as a host's message loop would.
  bool RunLine(const std::string& line, bool pump) {
    std::vector<std::string> words;
    if (!SplitLine(line, words)) return Fail("unterminated text", line);
    // A word holds at least one character, so looking at its first one needs no test.
    if (words.empty() || words[0][0] == '#') return true;
    if (words[0] == "events") return Events(words, line);
    if (words[0] == "answer") {
      if (words.size() != 3) return Fail("answer EVENT VALUE", line);
      VmWord value = 0;
      // A window's name is tried first; a number may be decimal, 0x hex or octal with a leading 0.
      // The handle is stored as it is now, so making another window under the name later does not
      // change the answer.
      if (!WindowOf(words[2], value)) value = std::stol(words[2], nullptr, 0);
      answers[std::stol(words[1], nullptr, 0)] = value;
      return true;
    }
    if (words[0] == "on") return On(words, line);
    bool handled = false;
    // False means that the command was recognised but could not run. An unknown word answers true
    // with handled left false, and goes on as an export call.
    if (!RunHostCommand(words, line, handled)) return false;
    if (handled) {
      // Delivered before the counts are printed, so reads caused by a repaint are listed under the
      // line that led to it.
      if (pump) vm::wnd::PumpMessages();
      ShowReadCounts();
      return true;
    }
    std::string keep;
    // `$doc = Foo(1)` arrives as $doc, =, Foo, 1, and the first two are dropped. The blanks around
    // the sign are needed: `$doc=Foo(1)` makes one word of the name and the call, and is refused.
    if (words[0][0] == '$') {
      if (words.size() < 3 || words[1] != "=") return Fail("$name = call", line);
      keep = words[0];
      words.erase(words.begin(), words.begin() + 2);
    }
    const bool done = Call(words, keep, line);
    // Paints the host's windows would get before the next step.
    if (pump) vm::wnd::PumpMessages();
    ShowReadCounts();
    return done;
  }

  // on EVENT LINE: the line runs inside the next occurrence of the event (any object).
  bool On(const std::vector<std::string>& words, const std::string& line) {
    VmWord event = 0;
    if (words.size() < 3 || !NumberOf(words[1], event)) return Fail("on EVENT LINE", line);
    // The rest of the line after the event's word, as written.
    size_t at = line.find(words[1], line.find("on") + 2) + words[1].size();
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    auto setCallback = reinterpret_cast<void (*)(VmWord, VmWord, VmEventProc, VmWord)>(
        binding_.Find("VmSetCallback"));
    if (!setCallback) return Fail("no VmSetCallback", line);
    // Registered at once and not taken back after the line has run, so later occurrences of the
    // event still print and are answered. Object 0 stands for any object.
    setCallback(0, event, &RecordEvent, 0);
    dueLines_.emplace_back(event, line.substr(at));
    return true;
  }

  void RunLineDueAt(VmWord event) {
    // Takes the earliest line for this event. With two `on` lines for one event, the first
    // occurrence runs the first line and the next occurrence the second.
    auto due = std::find_if(dueLines_.begin(), dueLines_.end(),
                            [event](const auto& entry) { return entry.first == event; });
    if (due == dueLines_.end()) return;
    // Copied and erased before it runs: the line may raise the same event again, which would
    // otherwise find and run it once more, and it may add `on` lines that move the list's
    // elements.
    const std::string line = due->second;
    dueLines_.erase(due);
    ++eventDepth;
    // RunLine is called here without Run around it. The invalid_argument and out_of_range that
    // std::stol throws both derive from logic_error.
    try {
      if (!RunLine(line, false)) dueLineFailed_ = true;
    } catch (const std::logic_error&) {
      // Never through the engine's frames: the number's fault is the line's.
      Fail("a number was expected", line);
      dueLineFailed_ = true;
    }
    // Reached after a caught exception too, so the indent of later lines stays right.
    --eventDepth;
  }

  // The commands that stand in for a host's windows and files; `handled` tells whether the line
  // was one of them. False only for a command that cannot run.
  bool RunHostCommand(const std::vector<std::string>& words, const std::string& line,
                      bool& handled) {
    // Assumed until the end of the chain, where a word that matched no command sets it back to
    // false.
    handled = true;
    const std::string& command = words[0];
    if (command == "proc") {
      if (words.size() != 4) return Fail("proc NAME FILE BLOCK", line);
      auto source = std::make_unique<ReadSource>();
      if (!ReadWholeFile(words[2], source->bytes)) return Fail("cannot read", line);
      source->block = std::stoul(words[3]);
      if (source->block == 0) return Fail("a block of 0 bytes", line);
      // Using a name again frees its earlier source, so the engine must be done with that
      // NAME.data address by then.
      procs_[words[1]] = std::move(source);
      return true;
    }
    if (command == "progress") {
      if (words.size() != 2) return Fail("progress NAME", line);
      progress_[words[1]] = std::make_unique<ProgressCount>();
      return true;
    }
    if (command == "text") {
      if (words.size() != 3) return Fail("text NAME FILE", line);
      if (!ReadWholeFile(words[2], texts_[words[1]])) return Fail("cannot read", line);
      return true;
    }
    if (command == "window") {
      if (words.size() != 4) return Fail("window W WIDTH HEIGHT", line);
      vm::wnd::WindowSpec spec;
      spec.style = vm::wnd::kWsVisible;
      spec.rect = vm::gdi::RECT{0, 0, std::stoi(words[2]), std::stoi(words[3])};
      spec.proc = ScriptWindowProc;
      VmWord window = static_cast<VmWord>(vm::wnd::CreateWindow(spec));
      if (!window) return Fail("no window", line);
      windows_[words[1]] = window;
      // The name is known only once the window exists; events raised during its creation print the
      // handle as a number.
      windowNames[window] = words[1];
      Say("window %s %s x %s\n", words[1].c_str(), words[2].c_str(), words[3].c_str());
      return true;
    }
    if (command == "send") {
      VmWord window = 0;
      if (words.size() < 3 || words.size() > 5 || !WindowOf(words[1], window))
        return Fail("send W MESSAGE [WPARAM [LPARAM or point:X:Y]]", line);
      // Message, WPARAM and LPARAM in that order; those left out stay 0. The limit of five words
      // above keeps the index within the three.
      VmWord values[3] = {};
      for (size_t i = 2; i < words.size(); ++i)
        if (!NumberOf(words[i], values[i - 2])) return Fail("bad number", line);
      intptr_t result = vm::wnd::SendMessage(window, static_cast<unsigned>(values[0]),
                                             static_cast<uintptr_t>(values[1]), values[2]);
      std::string shown = "send";
      for (size_t i = 1; i < words.size(); ++i) shown += " " + words[i];
      Say("%s = %s\n", shown.c_str(), ShowWord(result).c_str());
      return true;
    }
    if (command == "destroy") {
      VmWord window = 0;
      if (words.size() != 2 || !WindowOf(words[1], window)) return Fail("destroy W", line);
      // The name stays: a host may go on passing the dead handle.
      vm::wnd::DestroyWindow(window);
      Say("destroy %s\n", words[1].c_str());
      return true;
    }
    if (command == "snapshot") {
      VmWord window = 0;
      if (words.size() < 3 || words.size() > 4 || !WindowOf(words[1], window))
        return Fail("snapshot W LABEL [FILE]", line);
      Image& image = images_[words[2]];
      // Emptied first, so nothing remains of an earlier image under the same label.
      image = {};
      vm::gdi::GetBitmapPixels(vm::wnd::WindowImage(window), &image.width, &image.height,
                               &image.pixels);
      // Clears the top byte, so 0xFF102030 becomes 0x00102030. The `load` command does likewise,
      // which makes the two kinds of kept image comparable.
      for (uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
      std::string written;
      if (words.size() == 4) {
        if (!vm::wnd::SaveWindowPng(window, words[3])) return Fail("cannot write", line);
        written = ", " + words[3];
      }
      Say("snapshot %s %s: %d x %d%s\n", words[1].c_str(), words[2].c_str(), image.width,
          image.height, written.c_str());
      return true;
    }
    if (command == "key") {
      VmWord window = 0;
      VmWord key = 0;
      if (words.size() != 3 || !WindowOf(words[1], window) || !LookUpVirtualKey(words[2], key))
        return Fail("key W VK_NAME", line);
      // An LPARAM of 1 is a repeat count of one, as for a single key press.
      intptr_t result = vm::wnd::SendMessage(window, vm::wnd::kWmKeyDown,
                                             static_cast<uintptr_t>(key), 1);
      Say("key %s %s = %s\n", words[1].c_str(), words[2].c_str(), ShowWord(result).c_str());
      return true;
    }
    if (command == "resize") {
      VmWord window = 0;
      if (words.size() != 4 || !WindowOf(words[1], window))
        return Fail("resize W WIDTH HEIGHT", line);
      const int width = std::stoi(words[2]);
      const int height = std::stoi(words[3]);
      if (!vm::wnd::MoveWindow(window, 0, 0, width, height, true)) return Fail("cannot move", line);
      Say("resize %s %d x %d\n", words[1].c_str(), width, height);
      return true;
    }
    if (command == "load") {
      // A kept image read from a PNG (a golden): colours only, as windows keep them.
      std::string bytes;
      if (words.size() != 3 || !ReadWholeFile(words[2], bytes)) return Fail("load LABEL FILE", line);
      auto bitmap = vm::sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size());
      if (!bitmap) return Fail("not a PNG", line);
      Image& image = images_[words[1]];
      image.width = bitmap->Width();
      image.height = bitmap->Height();
      image.pixels = bitmap->Pixels();
      for (uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
      Say("load %s: %d x %d\n", words[1].c_str(), image.width, image.height);
      return true;
    }
    if (command == "same") {
      // Tested with count because indexing the map would create an empty image for an unknown
      // label, and two of those would compare as equal.
      if (words.size() != 3 || !images_.count(words[1]) || !images_.count(words[2]))
        return Fail("same LABEL LABEL", line);
      const Image& a = images_[words[1]];
      const Image& b = images_[words[2]];
      // The sizes are compared as well: images of 2 x 3 and 3 x 2 hold equally many pixels.
      const bool same = a.width == b.width && a.height == b.height && a.pixels == b.pixels;
      Say("same %s %s: %s\n", words[1].c_str(), words[2].c_str(),
                  same ? "same" : "different");
      return true;
    }
    if (command == "same-png") {
      if (words.size() != 3) return Fail("same-png FILE GOLDEN", line);
      std::unique_ptr<vm::sys::Bitmap> a = ReadPng(words[1]);
      std::unique_ptr<vm::sys::Bitmap> b = ReadPng(words[2]);
      // An unreadable file is a verdict in the transcript, not a failure, so the script goes on.
      // The pixels are compared whole here, top byte included, unlike in `same`.
      const char* verdict = !a || !b ? "unreadable"
                            : a->Width() == b->Width() && a->Height() == b->Height() &&
                                      a->Pixels() == b->Pixels()
                                ? "same"
                                : "different";
      Say("same-png %s %s: %s\n", words[1].c_str(), ShowHome(words[2]).c_str(), verdict);
      return true;
    }
    if (command == "copy") {
      // A file of the engine home put over another, as a host's files change under it.
      std::string bytes;
      if (words.size() != 3 || !ReadWholeFile(words[1], bytes)) return Fail("copy FROM TO", line);
      const std::string to = words[2][0] == '/' ? words[2] : engineHome + words[2];
      // The source has been read completely before this truncates the target, so a file copied
      // onto itself keeps its contents.
      std::ofstream out(to, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // Flushed here so that a write error shows now; the destructor would close the file without
      // reporting it.
      if (!out.flush()) return Fail("cannot write", line);
      Say("copy %s %s\n", words[1].c_str(), words[2].c_str());
      return true;
    }
    if (command == "props") return Props(words, line);
    if (command == "texts") {
      if (words.size() < 2) return Fail("texts NAME [\"TEXT\" | null]...", line);
      // Built aside and put under its name at the end, so an item that cannot be used leaves an
      // earlier array of that name as it was.
      auto array = std::make_unique<HostTextArray>();
      for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "null") {
          array->pointers.push_back(nullptr);
          continue;
        }
        if (words[i][0] != '"') return Fail("a text or null", line);
        array->texts.push_back(std::make_unique<std::string>(words[i].substr(1, words[i].size() - 2)));
        array->pointers.push_back(array->texts.back()->c_str());
      }
      // Added even when no items are given, so an empty list is one null pointer. A `null` item
      // before it ends the list early for an export that reads up to the first null.
      array->pointers.push_back(nullptr);
      textArrays_[words[1]] = std::move(array);
      return true;
    }
    if (command == "words") {
      if (words.size() < 2) return Fail("words NAME [NUMBER | \"TEXT\"]...", line);
      auto array = std::make_unique<std::vector<VmWord>>();
      // Kept apart from the array, which holds bare addresses. Using the name again frees the
      // earlier texts here, ahead of the array that pointed at them.
      auto& kept = wordTexts_[words[1]];
      kept.clear();
      for (size_t i = 2; i < words.size(); ++i) {
        VmWord value = 0;
        if (words[i][0] == '"') {
          kept.push_back(std::make_unique<std::string>(words[i].substr(1, words[i].size() - 2)));
          value = reinterpret_cast<VmWord>(kept.back()->c_str());
        } else if (!NumberOf(words[i], value)) {
          return Fail("bad number", line);
        }
        array->push_back(value);
      }
      // No terminator is added, unlike `texts`: the export needs a count, or the script must write
      // the closing 0 itself.
      wordArrays_[words[1]] = std::move(array);
      return true;
    }
    if (command == "dump") return Dump(words, line);
    if (command == "log") {
      std::string bytes;
      if (!ReadWholeFile(engineHome + "vmres.log", bytes)) {
        Say("no vmres.log\n");
        return true;
      }
      std::string shown;
      // Carriage returns become the two characters \r, so the transcript shows which line ends the
      // log has; line feeds print as they are.
      for (char c : bytes) shown += c == '\r' ? std::string("\\r") : std::string(1, c);
      Say("vmres.log:\n%s\n", ShowHome(shown).c_str());
      return true;
    }
    handled = false;
    return true;
  }

  // props P new | props P set G I TEXT | props P dump
  bool Props(const std::vector<std::string>& words, const std::string& line) {
    // Handled before the lookup, since P need not exist yet; an existing array of that name is
    // replaced, along with its texts.
    if (words.size() == 3 && words[2] == "new") {
      props_[words[1]] = std::make_unique<HostPropArray>();
      return true;
    }
    // A line that is too short counts as an unknown name, so both end in the same usage message.
    auto found = words.size() >= 3 ? props_.find(words[1]) : props_.end();
    if (found == props_.end()) return Fail("props P new | set G I TEXT | dump", line);
    HostPropArray& props = *found->second;
    if (words[2] == "set" && words.size() == 6) {
      VmWord group = 0, index = 0;
      if (!NumberOf(words[3], group) || !NumberOf(words[4], index) || group < 0 || group > 2 ||
          index < 0 || index > 32)
        return Fail("props P set G I TEXT: G 0..2, I 0..32", line);
      // Group 1, index 4 is entry 1 * 33 + 4 = 37; the range check above keeps the result within 0
      // to 98.
      char*& entry = props.entries[group * 33 + index];
      if (words[5] == "null") {
        entry = nullptr;
        return true;
      }
      if (words[5][0] != '"') return Fail("a text or null", line);
      props.texts.push_back(std::make_unique<std::string>(words[5].substr(1, words[5].size() - 2)));
      // data() rather than c_str(), because the array's entries are pointers to writable
      // characters.
      entry = props.texts.back()->data();
      return true;
    }
    if (words[2] == "dump" && words.size() == 3) {
      // Each group's 33 texts as the host reads them (unset ones as their display defaults).
      auto getProp = reinterpret_cast<const char* (*)(char**, VmWord, VmWord)>(
          binding_.Find("VmGetProp"));
      if (!getProp) return Fail("no VmGetProp", line);
      for (VmWord group = 0; group < 3; ++group) {
        std::string shown;
        for (VmWord index = 0; index < 33; ++index) {
          const char* text = getProp(props.entries, group, index);
          // Looks at the array and not at the answer: an unset entry may well answer a default
          // text, and then prints without a star.
          const bool set = props.entries[group * 33 + index] != nullptr;
          shown += (index ? " | " : "") + std::string(set ? "*" : "") + (text ? text : "null");
        }
        Say("props %s %ld: %s\n", words[1].c_str(), static_cast<long>(group), shown.c_str());
      }
      return true;
    }
    return Fail("props P new | set G I TEXT | dump", line);
  }

  bool Dump(const std::vector<std::string>& words, const std::string& line) {
    auto length = reinterpret_cast<VmWord (*)(VmWord)>(binding_.Find("VmGetDocLength"));
    auto text = reinterpret_cast<char* (*)(VmWord, VmWord, VmWord, char*)>(
        binding_.Find("VmGetDocText"));
    // The name is looked up with its dollar sign, which is part of the key in kept_.
    auto found = words.size() == 2 ? kept_.find(words[1]) : kept_.end();
    if (found == kept_.end() || !length || !text) return Fail("dump $doc", line);
    const VmWord size = length(found->second);
    // One byte beyond the length leaves room for the terminator: a document of 10 bytes gets 11.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, kSentinel);
    const char* answer = text(found->second, 0, size, buffer.data());
    Say("dump %s: %ld bytes\n%s\n", words[1].c_str(), static_cast<long>(size),
                answer ? answer : "(none)");
    return true;
  }

  // On a miss the output is left as it was, so callers can go on to try other readings of the
  // word.
  bool WindowOf(const std::string& name, VmWord& window) const {
    auto found = windows_.find(name);
    if (found == windows_.end()) return false;
    window = found->second;
    return true;
  }

  static bool NumberOf(const std::string& word, VmWord& value) {
    // Names and points come first, so a word that is one of them is not parsed as a number.
    if (LookUpHostName(word, value) || LookUpPoint(word, value)) return true;
    try {
      // Base 0 reads 31, 0x1F and 037 as the same value. Parsing stops at the first character that
      // does not fit, so "12x" reads as 12.
      value = std::stol(word, nullptr, 0);
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }

  // A line for each read or progress procedure called since the last one.
  void ShowReadCounts() {
    // Progress prints the calls since the last report: 5 calls and later 3 more print as 5 and
    // then 3. The read procedures below print their running totals instead.
    for (auto& [name, count] : progress_) {
      if (count->calls == count->shownCalls) continue;
      Say("progress %s: %d calls\n", name.c_str(), count->calls - count->shownCalls);
      count->shownCalls = count->calls;
    }
    for (auto& [name, source] : procs_) {
      if (source->blocks == source->shownBlocks && source->closings == source->shownClosings)
        continue;
      Say("proc %s: %d blocks, %d closing calls\n", name.c_str(), source->blocks,
                  source->closings);
      source->shownBlocks = source->blocks;
      source->shownClosings = source->closings;
    }
  }

  // A script word for a host value: a window by name, a read or progress procedure by name (its
  // data as NAME.data), a memory text by name. False for none of them.
  bool HostValue(const std::string& word, VmWord& value) {
    // The order settles a name used twice: windows win over memory texts, then property arrays,
    // text arrays, word arrays, the two print procedures, read procedures and progress procedures.
    // A name that looks like a number also hides that number from Call.
    if (WindowOf(word, value)) return true;
    if (auto text = texts_.find(word); text != texts_.end()) {
      value = reinterpret_cast<VmWord>(text->second.c_str());
      return true;
    }
    if (auto props = props_.find(word); props != props_.end()) {
      value = reinterpret_cast<VmWord>(props->second->entries);
      return true;
    }
    if (auto array = textArrays_.find(word); array != textArrays_.end()) {
      value = reinterpret_cast<VmWord>(array->second->pointers.data());
      return true;
    }
    if (auto array = wordArrays_.find(word); array != wordArrays_.end()) {
      value = reinterpret_cast<VmWord>(array->second->data());
      return true;
    }
    if (word == "printtext" || word == "printword") {
      value = reinterpret_cast<VmWord>(word == "printtext" ? &PrintTextItem : &PrintWordItem);
      return true;
    }
    // For a procedure r, the word r passes the function and r.data the object it works on, which
    // is what the engine hands back as the data word. An export that takes a procedure needs both
    // from the same name.
    const size_t dot = word.find(".data");
    const std::string name = dot == std::string::npos ? word : word.substr(0, dot);
    if (auto proc = procs_.find(name); proc != procs_.end()) {
      value = dot == std::string::npos ? reinterpret_cast<VmWord>(&ReadBlock)
                                       : reinterpret_cast<VmWord>(proc->second.get());
      return true;
    }
    if (auto count = progress_.find(name); count != progress_.end()) {
      value = dot == std::string::npos ? reinterpret_cast<VmWord>(&CountProgress)
                                       : reinterpret_cast<VmWord>(count->second.get());
      return true;
    }
    return false;
  }

  // A relative path is the working folder's, as snapshot writes it.
  static std::unique_ptr<vm::sys::Bitmap> ReadPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return vm::sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }

  // A kept picture with the top byte of its pixels cleared, which is the form `same` relies on.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
  };

  // Answers false so that callers can return its result directly. The message goes to stderr and
  // leaves the transcript on stdout alone. For a line run inside an event, where_ still names the
  // outer line that raised it.
  bool Fail(const char* what, const std::string& line) {
    std::fprintf(stderr, "vmtool host: %s%s%s: %s\n", where_.c_str(), where_.empty() ? "" : ": ",
                 what, line.c_str());
    return false;
  }

  bool Events(const std::vector<std::string>& words, const std::string& line) {
    auto setCallback =
        reinterpret_cast<void (*)(VmWord, VmWord, VmEventProc, VmWord)>(binding_.Find("VmSetCallback"));
    if (!setCallback) return Fail("no VmSetCallback", line);
    // Numbers only: the names that `on` accepts are not looked up here, and a word that is no
    // number throws to the caller.
    for (size_t i = 1; i < words.size(); ++i)
      setCallback(0, std::stol(words[i], nullptr, 0), &RecordEvent, 0);
    return true;
  }

  // Turns each word into one VmWord, calls the export through CallExport and prints the call with
  // its result and whatever it wrote. The row gives the argument count and result kind, the
  // binding the address; a name lacking either is refused. With keep set, the result is stored
  // under that name for later lines.
  bool Call(const std::vector<std::string>& words, const std::string& keep,
            const std::string& line) {
    const ExportRowInfo* row = FindRow(words[0]);
    void (*address)() = binding_.Find(words[0]);
    if (!row || !address) return Fail("no such export", line);
    // The table counts arguments as 32-bit stack slots, so 12 bytes are three arguments, although
    // each travels here as a whole VmWord.
    const int count = row->argBytes / 4;
    if (static_cast<int>(words.size()) - 1 != count) return Fail("wrong argument count", line);
    VmWord args[vm::kMaxExportArgs] = {};
    // Freed when this call returns. A text that the engine goes on using must come from a `text`,
    // `texts` or `words` name instead.
    std::vector<std::unique_ptr<std::string>> texts;
    std::vector<std::pair<std::string, std::vector<char>*>> buffers;
    // Each buffer sits behind its own pointer, so the addresses already given to args and buffers
    // hold while this list grows.
    std::vector<std::unique_ptr<std::vector<char>>> storage;
    // Words an export writes through an address: shown after the call.
    std::vector<std::pair<std::string, std::unique_ptr<VmWord>>> outWords;
    for (int i = 0; i < count; ++i) {
      const std::string& word = words[i + 1];
      if (word == "null") {
        args[i] = 0;
      } else if (word[0] == '"') {
        texts.push_back(std::make_unique<std::string>(word.substr(1, word.size() - 2)));
        args[i] = reinterpret_cast<VmWord>(texts.back()->c_str());
      } else if (word[0] == '$') {
        auto found = kept_.find(word);
        if (found == kept_.end()) return Fail("unknown result name", line);
        args[i] = found->second;
      } else if (HostValue(word, args[i])) {
      } else if (word.rfind("buf:", 0) == 0) {
        // buf:20 lends 20 bytes, all sentinels and with no terminator, so the checks after the
        // call can tell what the export wrote.
        size_t size = std::stoul(word.substr(4));
        storage.push_back(std::make_unique<std::vector<char>>(size, kSentinel));
        buffers.emplace_back(word, storage.back().get());
        args[i] = reinterpret_cast<VmWord>(storage.back()->data());
      } else if (word.rfind("word:", 0) == 0) {
        // -1 marks the word as not written; an export that stores -1 itself also shows as
        // untouched.
        outWords.emplace_back(word, std::make_unique<VmWord>(-1));
        args[i] = reinterpret_cast<VmWord>(outWords.back().second.get());
      } else {
        try {
          // The last resort, and for plain numbers only: message and key names are not looked up
          // for export arguments.
          args[i] = std::stol(word, nullptr, 0);
        } catch (const std::exception&) {
          return Fail("bad argument", line);
        }
      }
    }
    // Written out before entering the library, so the transcript up to this line survives if the
    // call brings the process down.
    std::fflush(stdout);
    VmWord result = vm::CallExport(address, count, row->result, args);
    std::string shown = row->name;
    shown += "(";
    for (int i = 0; i < count; ++i) shown += (i ? ", " : "") + words[i + 1];
    shown += ")";
    if (row->result != ExportResult::kNone) {
      shown += " = ";
      std::string buffer;
      // An export that answers the buffer it was given shows as that buffer's word, such as
      // buf:20, since the address itself says nothing to a reader.
      for (const auto& [name, bytes] : buffers)
        if (result == reinterpret_cast<VmWord>(bytes->data())) buffer = name;
      if (!buffer.empty())
        shown += buffer;
      else if (row->result == ExportResult::kText)
        shown += ShowText(reinterpret_cast<const char*>(result));
      else
        shown += ShowWord(result);
    }
    for (const auto& [name, bytes] : buffers) {
      shown += "; " + name + " ";
      const void* end = std::memchr(bytes->data(), '\0', bytes->size());
      bool untouched = true;
      for (char c : *bytes) untouched = untouched && c == kSentinel;
      // Tested before the terminator, because a buffer left alone has no zero byte either and
      // would show as unterminated.
      if (untouched)
        shown += "untouched";
      else if (!end)
        shown += "unterminated";
      else
        shown += ShowText(bytes->data());
    }
    for (const auto& [name, value] : outWords)
      shown += "; " + name + " " + (*value == -1 ? std::string("untouched") : ShowWord(*value));
    Say("%s\n", shown.c_str());
    // Stored whatever the result kind, and a later line may reuse the name for a new value.
    if (!keep.empty()) kept_[keep] = result;
    return true;
  }

  const Binding& binding_;
  std::map<std::string, VmWord> kept_;
  // Destroyed windows stay listed, so scripts can still pass their handles.
  std::map<std::string, VmWord> windows_;
  std::map<std::string, std::unique_ptr<ReadSource>> procs_;
  std::map<std::string, std::unique_ptr<ProgressCount>> progress_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, std::unique_ptr<HostPropArray>> props_;
  std::map<std::string, std::unique_ptr<HostTextArray>> textArrays_;
  std::map<std::string, std::unique_ptr<std::vector<VmWord>>> wordArrays_;
  std::map<std::string, std::vector<std::unique_ptr<std::string>>> wordTexts_;
  std::map<std::string, Image> images_;
  // The lines waiting for an event, in the order the script gave them.
  std::vector<std::pair<VmWord, std::string>> dueLines_;
  // Set by lines run inside events and not cleared, so the script ends at the line that raised the
  // event.
  bool dueLineFailed_ = false;
  std::string where_;  // "SCRIPT:LINE" of the line being run
};

constexpr const char* kHelp =
    "usage: vmtool host [--j] [--library PATH] [SCRIPT]\n"
    "Binds VMENGW21 (--j: VMENGJ21, --library: any engine library) as a host binds it and runs\n"
    "the script's lines in order, printing a transcript. The engine home is [ZEAPP] MAINHOME of\n"
    "the WIN.INI in VELLUMAT_WIN_INI; paths below it print as <home>/. Script lines:\n"
    "  EXPORT(ARG, ...)             call an export; ARG: a number, \"text\", null, $name, a\n"
    "                               window, text or procedure name, NAME.data, buf:SIZE,\n"
    "                               word:NAME (a word the export writes, shown after the call)\n"
    "  $name = EXPORT(ARG, ...)     the same, keeping the result as $name\n"
    "  events N...                  record events N (one line each, answered 0)\n"
    "  answer EVENT VALUE           answer event EVENT with VALUE (a number or a window)\n"
    "  text NAME FILE               a memory text holding FILE's bytes\n"
    "  proc NAME FILE BLOCK         a read procedure handing out FILE in BLOCK-byte pieces;\n"
    "                               its blocks and closing calls print after each line\n"
    "  progress NAME                a progress procedure answering 1; the calls it had print\n"
    "                               after each line that called it\n"
    "  window W WIDTH HEIGHT        a headless window whose messages go to VmHookWindowMessage\n"
    "  on EVENT LINE                run LINE inside the next occurrence of EVENT (any object);\n"
    "                               the lines printed there are indented\n"
    "  send W MESSAGE [WPARAM [LPARAM]]\n"
    "                               send a message (WM_, SB_ and VK_ names or numbers)\n"
    "  key W KEY                    WM_KEYDOWN with a virtual key (VK_ name, letter or digit)\n"
    "  resize W WIDTH HEIGHT        move the window to the screen origin with that size\n"
    "  destroy W                    destroy a window (its name then stands for the dead handle)\n"
    "  snapshot W LABEL [FILE]      keep the window's image as LABEL, and write it as a PNG\n"
    "  load LABEL FILE              keep a PNG file's image as LABEL (a golden for same)\n"
    "  same A B                     whether two kept images are equal, pixel for pixel\n"
    "  same-png FILE GOLDEN         whether two PNG files hold the same image, pixel for pixel\n"
    "  copy FROM TO                 put a copy of a file over another (paths below the home)\n"
    "  props P new                  a host's property array of 3 x 33 null texts, passed as P\n"
    "  props P set G I TEXT         the host puts its own TEXT (or null) into entry (G, I)\n"
    "  props P dump                 the array's 99 texts through VmGetProp, one line a group\n"
    "                               (a set entry starred)\n"
    "  texts A TEXT...              a null-terminated array of texts (null: a null entry),\n"
    "                               passed as A\n"
    "  words A WORD...              an array of words (numbers, or \"text\": its address)\n"
    "  printtext, printword         enumeration procedures that print each item, answering 0\n"
    "  dump $doc                    the document's whole text through VmGetDocText\n"
    "  log                          the engine home's vmres.log, or \"no vmres.log\"\n"
    "  # ...                        a comment\n"
    "Pending WM_PAINT messages are delivered after every line run outside an event. Lines\n"
    "waiting for an event that never came are listed at the end.\n";

int Usage() {
  std::fputs(kHelp, stderr);
  return 2;
}

}  // namespace

// Answers 0 when the script ran to its end or help was asked for, 1 when the library did not bind,
// and 2 for bad usage, an unreadable script or a line that could not run.
int RunHostCommand(int argc, char** argv) {
  std::string library = "VMENGW21";
  const char* scriptPath = nullptr;
  bool help = false;
  const ToolOption table[] = {
      // Stops the reading: the help is all that is done.
      {"--help", false, [&](const char*) { return !(help = true); }},
      {"--j", false,
       [&](const char*) {
         library = "VMENGJ21";
         return true;
       }},
      TextOption("--library", library),
  };
  auto operand = [&](const char* arg) { return arg[0] != '-' && FillNextSlot(arg, {&scriptPath}); };
  bool read = ReadToolArguments(argc, argv, table, operand);
  // Tested before the result of the reading, because --help makes that reading fail on purpose.
  if (help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!read) return Usage();
  engineHome = vm::sys::GetProfileString("ZEAPP", "MAINHOME", "");
  // The closing slash is needed because file names are simply appended to the home, and ShowHome
  // replaces it along with the rest.
  if (!engineHome.empty() && engineHome.back() != '/') engineHome += '/';

  std::vector<std::string> lines;
  // Read whole before the library is loaded, so an unreadable script fails without any transcript.
  // With no script the list stays empty and the run just tests the binding.
  if (scriptPath) {
    std::ifstream script(scriptPath);
    if (!script) {
      std::fprintf(stderr, "vmtool host: cannot read %s\n", scriptPath);
      return 2;
    }
    for (std::string line; std::getline(script, line);) lines.push_back(line);
  }
  Binding binding;
  if (!binding.Bind(library)) return 1;
  // Declared after the binding and therefore destroyed before it, while the library is still
  // loaded.
  ScriptRunner runner(binding);
  for (size_t n = 0; n < lines.size(); ++n) {
    // The first line that fails ends the run, and the list of lines that never ran is then not
    // printed. Line numbers in messages count from 1.
    if (!runner.Run(lines[n], std::string(scriptPath) + ":" + std::to_string(n + 1))) return 2;
  }
  runner.ShowLinesNeverRun();
  std::fflush(stdout);
  return 0;
}

}  // namespace vmtool
