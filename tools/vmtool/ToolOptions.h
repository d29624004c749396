// How a vmtool command reads its arguments: one table of its options, each with what it does
// with its value, and a reader for the operands between them.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace vmtool {

// A whole number in [low, high], written in `base` (0: as C writes it, 0x.. or 0..); false, with
// `value` untouched, for anything else.
bool ReadNumber(const char* text, int low, int high, int& value, int base = 10);

// One option of a command's table: its name ("--width"), whether the next argument is its value,
// and what it does with it (a flag gets nullptr). `take` answers false to refuse the command line.
struct ToolOption {
  const char* name;
  bool hasValue;
  std::function<bool(const char* value)> take;
};

// A flag that sets a bool; an option whose value is kept as given.
ToolOption FlagOption(const char* name, bool& set);
ToolOption TextOption(const char* name, const char*& value);
ToolOption TextOption(const char* name, std::string& value);
// The files a command reads, noted as its arguments are taken: each by its part in the command
// ("document", "style sheet", "catalog"), as given.
struct ToolInput {
  std::string role;
  std::string path;
};
void NoteInputFile(const char* role, const char* path);
// Every file the engine reads from now on (an entity, a DTD, a catalog, a picture) is noted as
// an input "file" too, so that an output is compared with what the run read, not only with what
// its command line names.
void NoteEveryFileRead();
// What a command writes. An output already there of another kind is no earlier result of the
// same command: it is refused (a user who means to replace it removes it first).
enum class OutputKind { kAny, kPng, kPdf, kCompiled };
// False, after "vmtool: OUT is the input ROLE IN; nothing written" on standard error, when an
// output names the same file as a noted input (the same device and inode, links followed), or
// after "vmtool: OUT is no KIND file; nothing written" when it is a regular file that is not
// empty and not of the kind: a command checks every output so after its load and before it
// writes anything, and ends with status 2 then. Standard output ("-"), empty names and outputs
// not there yet pass.
bool OutputsSpareInputs(std::initializer_list<const char*> outputs, OutputKind kind = OutputKind::kAny);

// Thrown by an option reader once it has said on standard error why a file the user named
// cannot be read: the command ends with status 2 before it does anything.
struct RefusedOptionFile {};
// A file an option names is read whole or the command is refused: a missing file, a folder, no
// regular file (a device, a FIFO) or an unreadable one gives "vmtool: cannot read KIND PATH:
// REASON" and RefusedOptionFile.
void RequireReadableFile(const char* kind, const char* path);
// A folder that holds an SDATA map (sdata.map, or sdata.mpc compiled from it), refused the same.
void RequireSdataFolder(const char* path);
// An option whose value is such a file, kept as given.
ToolOption FileOption(const char* name, const char* kind, const char*& value);
ToolOption FileOption(const char* name, const char* kind, std::string& value);
// "--catalog FILE" (repeatable) and "--entityrc FILE", as the commands that start an engine
// read them, each file checked as above.
ToolOption CatalogOption(std::vector<std::string>& catalogs);
ToolOption EntityRcOption(std::string& entityRc);

// Reads the arguments against a command's table: an argument naming one of its options is that
// option (an option that wants a value takes the next argument, and when none follows it is read
// as an operand); every other argument goes to `operand`. False as soon as an option or the
// operand refuses.
bool ReadToolArguments(int argc, char** argv, std::span<const ToolOption> options,
                       const std::function<bool(const char* argument)>& operand);
// What the operand readers refuse: "--anything" (OptionShaped) or "-anything" (DashShaped).
bool OptionShaped(const char* argument);
bool DashShaped(const char* argument);
// Keeps the argument in the first of the slots still empty; false when all are taken.
bool FillNextSlot(const char* argument, std::initializer_list<const char**> slots);

}  // namespace vmtool
