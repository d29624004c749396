// Message and interface-text tables.
#include "context/EngineMessageTexts.h"

#include <cstring>

#include "core/StrFormat.h"

namespace vm {

namespace {

// A message's number is its position, counted from 0: 40 is "Can't save web", the number callers
// use for a failed save. Inserting or removing an entry renumbers all that follow, so new texts
// belong at the end, with kMessageCount raised. Neighbouring literals without a comma form one
// entry; losing a comma between two messages would join them and shift the rest.
const char* const kMessages[kMessageCount] = {
    "Internal Error %d",
    "No TempHome",
    "TempHome '%s' is not a directory",
    "Fatal: Can't open file '%s'",
    "Fatal: Set LRU failed",
    "Fatal: All cache files are locked",
    "Fatal: Bad block requested",
    "Syntax error",
    "Bad attribute specification",
    "Bad step specification",
    "Can't open '%s'",
    "Recursive CATALOG inclusion: '%s'",
    "Error in CATALOG",
    "Recursive ENTITYRC inclusion: '%s'",
    "Error in ENTITYRC",
    "Failure to add resource in ENTITYRC",
    "Error in SETUP",
    "Can't save Style Sheet",
    "Can't save Navigator",
    "Unclosed page",
    "Unknown font in SDATA file: '%s'",
    "Duplicate SDATA definition: '%s'",
    "Error in SDATA file",
    "Unknown link form: '%s'",
    "Not an VMB file",
    "Can't resolve link",
    "Can't find link source(s)",
    "Syntax error in query",
    "Syntax error in qualifier expression",
    "Not implemented: '%s'",
    "Bad target",
    "Bad anchor location",
    "Can't create file '%s'",
    "Bad link: '%s' to '%s'",
    "Bad linkends '%s'",
    "Web file contained errors...",
    "Bad locator: '%s'",
    "Bad (extra) locator: '%s'",
    "Anchor '%s': Hotspot must define graphic entity",
    "Anchor '%s': Location must originate with 'NAMELOC' or 'HOTSPOT'",
    "Can't save web",
    "Can't create printer DC",
    "Unable to print",
    "Can't load font",
    "GDIB fail w=%d h=%d",
    "SDIB fail w=%d h=%d",
    "The document contained errors",
    "Unknown Format or Source",
    "System out of memory, executable file was corrupt, or relocations were invalid",
    "Executable file was not found",
    "Path was not found",
    "Attempt was made to dynamically link to a task, or there was a sharing or network-protection "
    "error",
    "Library required separate data segments for each task",
    "There was insufficient memory to start the application",
    "Windows version was incorrect",
    "Executable file was invalid",
    "Application was designed for a different operating system",
    "Application was designed for MS-DOS 4.0",
    "Type of executable file was unknown",
    "Attempt was made to load a real-mode application",
    "Attempt was made to load a second instance of an executable file containing multiple data "
    "segments that were not marked read-only",
    "Attempt was made to load a compressed executable file. The file must be decompressed before "
    "it can be loaded",
    "One of the DLLs required to run this application was corrupt",
    "Application requires 32-bit extensions",
    "WinExec Error: %d",
    "Page margins larger than the paper were reduced to fit",
    "Page margins narrower than a printer can print were widened to 12 points",
    "The anchor was removed: the note typed for it was not kept",
    "Can't resolve link: can't open '%s'",
    "The table %s is too wide for the paper even in its smallest print: %s not printed",
};

// Numbered by position as well, five to a row: the last row starts at 15, so 17 is "<untitled>".
// Entries 16 to 19 stand in the order of the context's four default texts. Entry 19 holds a %s and
// must be formatted before it is shown.
const char* const kInterfaceTexts[kInterfaceTextCount] = {
    "Inherit",       "100%",         "200%",          "400%",          "800%",
    "None",          "Left Header",  "Middle Header", "Right Header",  "Left Footer",
    "Middle Footer", "Right Footer", "Web [Open]:",   "Web [Closed]:", "Preprocessing Pages",
    "Printing",      "HOTSPOT",      "<untitled>",    "Select Target", "Attributes for <%s>",
};

}  // namespace

// Null tells the caller that the number has no text; FormatEngineMessage relies on this to answer
// none.
const char* MessageText(int number) {
  return number >= 0 && number < kMessageCount ? kMessages[number] : nullptr;
}

const char* InterfaceText(int index) {
  return index >= 0 && index < kInterfaceTextCount ? kInterfaceTexts[index] : nullptr;
}

// The limit counts characters without the closing zero, and SIZE_MAX means no limit. The arguments
// must match the placeholders of the chosen text: a %s needs the address of a zero-terminated
// string passed as an integer, a %d the number itself.
std::optional<std::string> FormatEngineMessage(int number, intptr_t arg1, intptr_t arg2,
                                               intptr_t arg3, intptr_t arg4, size_t limit) {
  const char* format = MessageText(number);
  if (!format) return std::nullopt;
  // The conversion to unsigned keeps each argument's bits, pointer or number alike. All four words
  // are passed whatever the text uses; the present texts take two at most.
  const uintptr_t words[] = {static_cast<uintptr_t>(arg1), static_cast<uintptr_t>(arg2),
                             static_cast<uintptr_t>(arg3), static_cast<uintptr_t>(arg4)};
  std::string text;
  // SIZE_MAX needs its own branch: in the bounded one, limit + 1 would wrap to 0 and leave no
  // buffer at all.
  if (limit == SIZE_MAX) {
    StrFormatAppendWords(text, format, words);
  } else {
    // The bounded form stops writing at the limit, whatever the arguments hold.
    text.resize(limit + 1);
    StrFormatWords(text.data(), text.size(), format, words);
    // Cuts the string back from buffer size to the text written. With limit 10, "Syntax error"
    // gets 11 bytes and ends as "Syntax err"; without this step, the closing zero and any unused
    // bytes would count as text.
    text.resize(std::strlen(text.c_str()));
  }
  return text;
}

}  // namespace vm
