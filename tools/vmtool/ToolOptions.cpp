// How a vmtool command reads its arguments.
#include "ToolOptions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "core/FileStream.h"
#include "sgml/parser/VmbWriter.h"

namespace vmtool {

// Reads a command line against a table of options and guards the files a command reads from being
// overwritten by what it writes. The option makers return closures that store into the caller's
// variables, so those must outlive the table. Files named by options are checked at once and noted
// in one list shared by the whole process. OutputsSpareInputs compares outputs with that list, so
// it protects only inputs noted before it is called.
bool ReadNumber(const char* text, int low, int high, int& value, int base) {
  char* end = nullptr;
  long number = std::strtol(text, &end, base);
  // Refuses a text with no digits and one with anything left over, such as 12x. The range is
  // tested on the long, before the cast to int could cut it.
  if (end == text || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

ToolOption FlagOption(const char* name, bool& set) {
  // The assignment is also the answer: it yields true, so a flag never refuses the command line.
  return {name, false, [&set](const char*) { return set = true; }};
}

// Keeps the pointer itself, so the value lives as long as the argument it came from. When the
// option is repeated, the last one wins.
ToolOption TextOption(const char* name, const char*& value) {
  return {name, true, [&value](const char* given) {
            value = given;
            return true;
          }};
}

// Copies the text, so this value does not depend on the argument array.
ToolOption TextOption(const char* name, std::string& value) {
  return {name, true, [&value](const char* given) {
            value = given;
            return true;
          }};
}

namespace {

std::vector<ToolInput>& InputFiles() {
  // Made on first use and kept until the process ends. Nothing here clears it, so notes add up
  // over the whole run.
  static std::vector<ToolInput> inputs;
  return inputs;
}

}  // namespace

void NoteInputFile(const char* role, const char* path) {
  if (!path || !*path) return;
  // A file read again (each page of a picture, each load of an entity) is noted once.
  for (const ToolInput& input : InputFiles())
    if (input.path == path) return;
  InputFiles().push_back({role, path});
}

void NoteEveryFileRead() {
  vm::SetFileReadListener([](const std::string& path) { NoteInputFile("file", path.c_str()); });
}

namespace {

// The kind's name and the bytes its files begin with.
struct KindMark {
  const char* name;
  std::string_view head;
};

std::optional<KindMark> MarkOf(OutputKind kind) {
  switch (kind) {
    // No mark means that the kind check is skipped and any existing file may be replaced, as long
    // as it is no input.
    case OutputKind::kAny: return std::nullopt;
    case OutputKind::kPng: return KindMark{"PNG", std::string_view("\x89PNG\r\n\x1a\n", 8)};
    case OutputKind::kPdf: return KindMark{"PDF", "%PDF-"};
    case OutputKind::kCompiled: return KindMark{"compiled (VMB01)", vm::vmb::kMagic};
  }
  return std::nullopt;
}

// Whether a regular file is empty or begins with the kind's bytes.
bool EmptyOrOfKind(const char* path, off_t size, const KindMark& mark) {
  // An empty file has no content to lose, so it passes for every kind.
  if (size == 0) return true;
  std::ifstream file(path, std::ios::binary);
  std::string head(mark.head.size(), '\0');
  // A file shorter than the mark fails the read and counts as another kind: 3 bytes cannot hold
  // the 5 of "%PDF-".
  return file.read(head.data(), static_cast<std::streamsize>(head.size())) && head == mark.head;
}

}  // namespace

bool OutputsSpareInputs(std::initializer_list<const char*> outputs, OutputKind kind) {
  const std::optional<KindMark> mark = MarkOf(kind);
  for (const char* output : outputs) {
    struct stat out {};
    // An output that cannot be looked up, most often because it does not exist yet, has nothing to
    // overwrite and passes.
    if (!output || !*output || std::strcmp(output, "-") == 0 || stat(output, &out) != 0) continue;
    // A device or a pipe is written through, never replaced.
    if (!S_ISREG(out.st_mode)) continue;
    for (const ToolInput& input : InputFiles()) {
      struct stat in {};
      // Device and inode are both needed, since inode numbers are unique only within one device.
      // This finds the same file through links and other spellings, and an input that is gone by
      // now cannot match.
      if (stat(input.path.c_str(), &in) != 0 || in.st_dev != out.st_dev || in.st_ino != out.st_ino) continue;
      std::fprintf(stderr, "vmtool: %s is the input %s %s; nothing written\n", output, input.role.c_str(),
                   input.path.c_str());
      return false;
    }
    // Tested after the inputs, so an output that is both an input and of another kind is reported
    // as the input.
    if (mark && !EmptyOrOfKind(output, out.st_size, *mark)) {
      std::fprintf(stderr, "vmtool: %s is no %s file; nothing written (remove it first to replace it)\n", output,
                   mark->name);
      return false;
    }
  }
  return true;
}

void RequireReadableFile(const char* kind, const char* path) {
  NoteInputFile(kind, path);
  std::optional<std::string> refusal = vm::FileReadRefusal(path);
  if (!refusal) return;
  std::fprintf(stderr, "vmtool: cannot read %s %s: %s\n", kind, path, refusal->c_str());
  // Thrown rather than answered as false, which would be taken for bad usage although the reason
  // has already been printed.
  throw RefusedOptionFile{};
}

void RequireSdataFolder(const char* path) {
  NoteInputFile("SDATA map", (std::string(path) + "/sdata.map").c_str());
  struct stat status {};
  const char* refusal = nullptr;
  // The reason is taken right after the failed call, before another call can change errno.
  if (stat(path, &status) != 0) refusal = std::strerror(errno);
  else if (!S_ISDIR(status.st_mode)) refusal = std::strerror(ENOTDIR);
  if (!refusal) {
    const std::string folder = path;
    const bool map = !vm::FileReadRefusal((folder + "/sdata.map").c_str());
    const bool compiled = !vm::FileReadRefusal((folder + "/sdata.mpc").c_str());
    // Either file is enough. This is looked at only when the path is known to be a folder, so the
    // earlier and plainer reason is kept.
    if (!map && !compiled) refusal = "it holds no readable sdata.map or sdata.mpc";
  }
  if (!refusal) return;
  std::fprintf(stderr, "vmtool: cannot read SDATA folder %s: %s\n", path, refusal);
  throw RefusedOptionFile{};
}

// The value is set only after the file has passed the check. The closure keeps the kind as a bare
// pointer, so it must outlive the option; a string literal does.
ToolOption FileOption(const char* name, const char* kind, const char*& value) {
  return {name, true, [kind, &value](const char* given) {
            RequireReadableFile(kind, given);
            value = given;
            return true;
          }};
}

ToolOption FileOption(const char* name, const char* kind, std::string& value) {
  return {name, true, [kind, &value](const char* given) {
            RequireReadableFile(kind, given);
            value = given;
            return true;
          }};
}

ToolOption CatalogOption(std::vector<std::string>& catalogs) {
  return {"--catalog", true, [&catalogs](const char* file) {
            RequireReadableFile("catalog", file);
            // Appends, so repeated options add up in the order given instead of replacing each
            // other.
            catalogs.push_back(file);
            return true;
          }};
}

ToolOption EntityRcOption(std::string& entityRc) { return FileOption("--entityrc", "ENTITYRC", entityRc); }

bool ReadToolArguments(int argc, char** argv, std::span<const ToolOption> options,
                       const std::function<bool(const char* argument)>& operand) {
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i];
    const ToolOption* named = nullptr;
    for (const ToolOption& option : options) {
      // An option that wants a value does not match when it is the last argument. It then goes to
      // the operand reader, which usually refuses it for its dashes.
      if (std::strcmp(argument, option.name) == 0 && (!option.hasValue || i + 1 < argc)) {
        named = &option;
        break;
      }
    }
    // The value is taken by stepping i, so it is never looked up as an option itself: in
    // "--catalog --write", the second word is the catalog's name.
    if (!named) {
      if (!operand(argument)) return false;
    } else if (!named->take(named->hasValue ? argv[++i] : nullptr)) {
      return false;
    }
  }
  return true;
}

bool OptionShaped(const char* argument) { return argument[0] == '-' && argument[1] == '-'; }

// A lone "-" is not dash shaped, so it can stand for a standard stream; "-x" and "--x" both are.
// An empty argument fails the first test and the second character is not read.
bool DashShaped(const char* argument) { return argument[0] == '-' && argument[1] != '\0'; }

// Empty means a null pointer, so the slots must start out null. With slots for DOC and OUT, "a b"
// fills both in that order and a third operand gets false.
bool FillNextSlot(const char* argument, std::initializer_list<const char**> slots) {
  for (const char** slot : slots) {
    if (!*slot) {
      *slot = argument;
      return true;
    }
  }
  return false;
}

}  // namespace vmtool
