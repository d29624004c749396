// "vmtool host": binds an engine library as the viewer binds it (load, compatibility number, the
// numbered exports by decorated name) and runs a script of export calls, printing a transcript.
// It calls nothing of the engine that vmtool links: only what it binds.
#include "HostCommand.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VellumatExportTable.h"
#include "api/ExportCall.h"
#include "api/Vellumat.h"
#include "sys/Library.h"
#include "sys/Profile.h"

namespace vmtool {
namespace {

using vm::ExportResult;
using vm::ExportRowInfo;

constexpr int kTableSize = static_cast<int>(std::size(kVmExportTable));
constexpr char kSentinel = '#';

// Paths below the engine home print as "<home>/...", so transcripts do not depend on it.
std::string engineHome;

std::string ShowText(const char* text) {
  if (!text) return "null";
  std::string shown(text);
  if (!engineHome.empty()) {
    for (size_t at = shown.find(engineHome); at != std::string::npos;
         at = shown.find(engineHome, at)) {
      shown.replace(at, engineHome.size(), "<home>/");
      at += 7;
    }
  }
  return "\"" + shown + "\"";
}

// Handles, counts and flags print as numbers; a word no 32-bit value could be is an address.
std::string ShowWord(VmWord word) {
  if (word < -0x80000000LL || word > 0xFFFFFFFFLL) return "<address>";
  char text[32];
  if (word > 0xFFFF)
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(word));
  else
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(word));
  return text;
}

// The recording event procedure: one transcript line per event, answered from the script.
std::map<VmWord, VmWord> answers;

VmWord RecordEvent(VmWord object, VmWord event, VmWord a, VmWord b, VmWord) {
  std::printf("event %ld: object %s, a %s, b %s\n", static_cast<long>(event),
              ShowWord(object).c_str(), ShowWord(a).c_str(), ShowWord(b).c_str());
  auto found = answers.find(event);
  return found == answers.end() ? 0 : found->second;
}

// One bound library: the compatibility-checked binding of every numbered export.
class Binding {
 public:
  ~Binding() {
    if (library_) vm::sys::FreeLibrary(library_);
  }
  bool Bind(const std::string& libraryName) {
    label_ = Label(libraryName);
    library_ = vm::sys::LoadLibrary(libraryName);
    if (!library_) {
      std::printf("%s: cannot load\n", label_.c_str());
      return false;
    }
    auto compatibility = reinterpret_cast<const char* (*)()>(
        vm::sys::GetProcAddress(library_, "_VmGetCmptlNo@0"));
    const char* number = compatibility ? compatibility() : nullptr;
    if (!number || std::strcmp(number, VM_CMPTL_NO) != 0) {
      std::printf("%s: version mismatch\n", label_.c_str());
      return false;
    }
    for (int i = 0; i < kTableSize; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "_P%lx@%d", kVmExportTable[i].number,
                    kVmExportTable[i].argBytes);
      void* address = vm::sys::GetProcAddress(library_, name);
      if (!address) {
        std::printf("%s: cmptl %s, bound %d of %d, missing %s\n", label_.c_str(), number, i,
                    kTableSize, name);
        return false;
      }
      bound_[kVmExportTable[i].name] = reinterpret_cast<void (*)()>(address);
    }
    auto version = reinterpret_cast<const char* (*)()>(
        vm::sys::GetProcAddress(library_, "_VmGetTextVersion@0"));
    bound_["VmGetCmptlNo"] = reinterpret_cast<void (*)()>(compatibility);
    bound_["VmGetTextVersion"] = reinterpret_cast<void (*)()>(version);
    std::printf("%s: cmptl %s, bound %d of %d, \"%s\"\n", label_.c_str(), number, kTableSize,
                kTableSize, version ? version() : "");
    return true;
  }
  void (*Find(const std::string& name) const)() {
    auto found = bound_.find(name);
    return found == bound_.end() ? nullptr : found->second;
  }

 private:
  // "VMENGW21" for the name or for a path ".../libVMENGW21.so".
  static std::string Label(const std::string& name) {
    std::string label = name.substr(name.rfind('/') + 1);
    if (label.rfind("lib", 0) == 0) label.erase(0, 3);
    if (size_t dot = label.find('.'); dot != std::string::npos) label.erase(dot);
    return label;
  }

  vm::sys::LibraryHandle library_ = nullptr;
  std::string label_;
  std::map<std::string, void (*)()> bound_;
};

const ExportRowInfo* FindRow(const std::string& name) {
  for (const ExportRowInfo& row : vm::kExportRows)
    if (name == row.name) return &row;
  return nullptr;
}

// Splits a script line into words; a quoted text is one word, kept with its quotes.
bool SplitLine(const std::string& line, std::vector<std::string>& words) {
  size_t at = 0;
  while (at < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[at])) || line[at] == ',' ||
        line[at] == '(' || line[at] == ')') {
      ++at;
      continue;
    }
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

class ScriptRunner {
 public:
  explicit ScriptRunner(const Binding& binding) : binding_(binding) {}

  // Runs one line; false (with a message) for a line it cannot run.
  bool Run(const std::string& line) {
    std::vector<std::string> words;
    if (!SplitLine(line, words)) return Fail("unterminated text", line);
    if (words.empty() || words[0][0] == '#') return true;
    if (words[0] == "events") return Events(words, line);
    if (words[0] == "answer") {
      if (words.size() != 3) return Fail("answer EVENT VALUE", line);
      answers[std::stol(words[1], nullptr, 0)] = std::stol(words[2], nullptr, 0);
      return true;
    }
    std::string keep;
    if (words[0][0] == '$') {
      if (words.size() < 3 || words[1] != "=") return Fail("$name = call", line);
      keep = words[0];
      words.erase(words.begin(), words.begin() + 2);
    }
    return Call(words, keep, line);
  }

 private:
  bool Fail(const char* what, const std::string& line) {
    std::fprintf(stderr, "vmtool host: %s: %s\n", what, line.c_str());
    return false;
  }

  bool Events(const std::vector<std::string>& words, const std::string& line) {
    auto setCallback =
        reinterpret_cast<void (*)(VmWord, VmWord, VmEventProc, VmWord)>(binding_.Find("VmSetCallback"));
    if (!setCallback) return Fail("no VmSetCallback", line);
    for (size_t i = 1; i < words.size(); ++i)
      setCallback(0, std::stol(words[i], nullptr, 0), &RecordEvent, 0);
    return true;
  }

  bool Call(const std::vector<std::string>& words, const std::string& keep,
            const std::string& line) {
    const ExportRowInfo* row = FindRow(words[0]);
    void (*address)() = binding_.Find(words[0]);
    if (!row || !address) return Fail("no such export", line);
    const int count = row->argBytes / 4;
    if (static_cast<int>(words.size()) - 1 != count) return Fail("wrong argument count", line);
    VmWord args[vm::kMaxExportArgs] = {};
    std::vector<std::unique_ptr<std::string>> texts;
    std::vector<std::pair<std::string, std::vector<char>*>> buffers;
    std::vector<std::unique_ptr<std::vector<char>>> storage;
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
      } else if (word.rfind("buf:", 0) == 0) {
        size_t size = std::stoul(word.substr(4));
        storage.push_back(std::make_unique<std::vector<char>>(size, kSentinel));
        buffers.emplace_back(word, storage.back().get());
        args[i] = reinterpret_cast<VmWord>(storage.back()->data());
      } else {
        try {
          args[i] = std::stol(word, nullptr, 0);
        } catch (const std::exception&) {
          return Fail("bad argument", line);
        }
      }
    }
    std::fflush(stdout);
    VmWord result = vm::CallExport(address, count, row->result, args);
    std::string shown = row->name;
    shown += "(";
    for (int i = 0; i < count; ++i) shown += (i ? ", " : "") + words[i + 1];
    shown += ")";
    if (row->result != ExportResult::kNone) {
      shown += " = ";
      std::string buffer;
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
      if (untouched)
        shown += "untouched";
      else if (!end)
        shown += "unterminated";
      else
        shown += ShowText(bytes->data());
    }
    std::printf("%s\n", shown.c_str());
    if (!keep.empty()) kept_[keep] = result;
    return true;
  }

  const Binding& binding_;
  std::map<std::string, VmWord> kept_;
};

int Usage() {
  std::fputs("usage: vmtool host [--j] [--library PATH] [SCRIPT]\n", stderr);
  return 2;
}

}  // namespace

int RunHostCommand(int argc, char** argv) {
  std::string library = "VMENGW21";
  const char* scriptPath = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--j") == 0) {
      library = "VMENGJ21";
    } else if (std::strcmp(argv[i], "--library") == 0 && i + 1 < argc) {
      library = argv[++i];
    } else if (argv[i][0] == '-' || scriptPath) {
      return Usage();
    } else {
      scriptPath = argv[i];
    }
  }
  engineHome = vm::sys::GetProfileString("ZEAPP", "MAINHOME", "");
  if (!engineHome.empty() && engineHome.back() != '/') engineHome += '/';

  std::vector<std::string> lines;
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
  ScriptRunner runner(binding);
  for (const std::string& line : lines) {
    if (!runner.Run(line)) return 2;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace vmtool
