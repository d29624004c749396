// vmtool boxes [--catalog FILE]... [--entityrc FILE] [--setup FILE] [--element ID] [--options N]
//              [--dpi N] [--query NAME=ANSWER]... [--host-text KEY=TEXT]... [--text | --check]
//              DOC STYLESHEET
// vmtool boxes [--catalog FILE]... [--entityrc FILE] --unstyled DOC [STYLESHEET]
#include "BoxesCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BoxCheck.h"
#include "BoxDump.h"
#include "ToolSupport.h"
#include "ToolEngine.h"
#include "UnstyledTypes.h"
#include "context/LibraryGlobals.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "layout/CharFormat.h"
#include "layout/CurrentView.h"
#include "layout/DocDisplay.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutDocument.h"
#include "layout/RecordingDevice.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vmtool {

using namespace vm;

namespace {

// ReadBoxesOptions fills this and the rest of the command only reads it. The pointers stay null
// when their argument is not given: a null element means the document's root, and a null setup
// means that no setup file is applied.
struct BoxesOptions {
  std::vector<std::string> catalogs;
  std::string entityRc;
  const char* setup = nullptr;
  const char* element = nullptr;
  int options = 0;
  int dpi = 96;
  std::vector<std::pair<std::string, int>> queries;
  std::vector<std::pair<std::string, std::string>> hostTexts;
  bool text = false;
  bool check = false;
  bool unstyled = false;
  const char* document = nullptr;
  const char* sheet = nullptr;
};

bool ReadBoxesOptions(int argc, char** argv, BoxesOptions& options) {
  const ToolOption table[] = {
      CatalogOption(options.catalogs),
      EntityRcOption(options.entityRc),
      FileOption("--setup", "SETUP file", options.setup),
      TextOption("--element", options.element),
      {"--options", true,
       [&](const char* value) { return ReadNumber(value, 0, 0xFFFF, options.options); }},
      {"--dpi", true, [&](const char* value) { return ReadNumber(value, 1, 4800, options.dpi); }},
      {"--query", true,
       [&](const char* value) {
         // Both halves must hold: a value that does not split into a pair is refused, and so is an
         // answer outside 0 to 2, so NAME=2 is accepted and NAME=3 is not.
         auto pair = ReadPair(value);
         int answer = 0;
         if (!pair || !ReadNumber(pair->second.c_str(), 0, 2, answer)) return false;
         // Appended, not looked up, so a name given twice keeps both entries in command-line
         // order.
         options.queries.emplace_back(pair->first, answer);
         return true;
       }},
      {"--host-text", true,
       [&](const char* value) {
         auto pair = ReadPair(value);
         if (pair) options.hostTexts.push_back(*pair);
         return pair.has_value();
       }},
      FlagOption("--text", options.text),
      FlagOption("--check", options.check),
      FlagOption("--unstyled", options.unstyled),
  };
  auto operand = [&](const char* arg) {
    // An argument shaped like an option is refused as an operand, so a mistyped option is not
    // taken for a file name.
    return !OptionShaped(arg) && FillNextSlot(arg, {&options.document, &options.sheet});
  };
  if (!ReadToolArguments(argc, argv, table, operand)) return false;
  // Without a sheet, --unstyled asks the document's own association.
  if (options.unstyled) return options.document != nullptr && !options.text && !options.check;
  // The two output modes exclude each other; with neither, the full dump is written.
  return options.sheet != nullptr && !(options.text && options.check);
}

// Every box's copy of the whole document, in box order: an icon's box copies its sub-display.
void WriteCopiedDisplay(LayoutBox* first, int32_t documentEnd, FILE* out) {
  // Only the outer chain is walked. Going down into sub-displays as well would write their text
  // twice.
  for (LayoutBox* box = first; box; box = box->Next()) {
    std::string text = CopiedText(box, 0, documentEnd);
    std::fwrite(text.data(), 1, text.size(), out);
  }
}

// Returns 0 on success, 1 when the check finds a fault or the output cannot be written, and 3 when
// the input cannot be loaded or has no element with the given ID.
int FormatAndPrint(ToolContext& context, const BoxesOptions& options) {
  DocumentWithSheet loaded;
  if (!LoadDocumentWithSheet(context, options.document, options.sheet, loaded)) return 3;
  SgmlDoc& document = *loaded.document;
  // This mode needs only the element tree and the sheet, so it returns before a device or display
  // is made.
  if (options.unstyled) {
    std::string out = UnstyledTypes(document.Root(), *loaded.sheet);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  ElemNode* element = document.Root();
  if (options.element) {
    element = FindElementById(document, options.element);
    if (!element) {
      std::fprintf(stderr, "vmtool: no element with ID %s\n", options.element);
      return 3;
    }
  }
  // Counted before the display exists, so that the comparison after its release shows just what
  // the display left behind.
  int64_t formats = CharFormat::LiveCount();
  RecordingDevice device(options.dpi, options.dpi);
  // This and the document scope below are declared outside the display's block, so both are still
  // in force while the display is formatted, read and released.
  ScopedCurrentView current(nullptr, &device);
  ScopedLayoutDocument copying(&document);
  // The end of the root and not of the chosen element, so with --element the boxes are still asked
  // for their copy over the whole document.
  int32_t documentEnd = static_cast<int32_t>(document.Root()->End());
  // The dump goes out as the walk makes it, in large writes.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  std::optional<std::string> fault;
  {
    // The display holds its own uses of the document and the sheet; this one is the tool's.
    auto* display = new DocDisplay(&document, loaded.sheet, static_cast<uint32_t>(options.options),
                                   element);
    // The boxes read below are the result of this call, so it comes before each of the three
    // output modes.
    display->Reformat();
    if (options.check) {
      // The fault is held as a string of its own, so it can still be printed after the display is
      // gone.
      fault = CheckBoxCoverage(document, element, display->FirstBox(), loaded.sheet, display);
    } else if (options.text) {
      WriteCopiedDisplay(display->FirstBox(), documentEnd, stdout);
    } else {
      BoxDump dump(documentEnd, stdout);
      dump.Display(static_cast<int>(display->Kind()), element, options.options,
                   display->PageColor(), display->Palette());
      dump.Boxes(display->FirstBox());
    }
    // Gives up the tool's use of the display. It must come before the format count is compared, as
    // the display's boxes hold formats while they live.
    display->Release();
  }
  // A coverage fault takes precedence, and the count is looked at only without one. With 12
  // formats before and 15 after, the message reports 3.
  if (options.check && !fault && CharFormat::LiveCount() != formats) {
    fault = "deleting the display left " + std::to_string(CharFormat::LiveCount() - formats) +
            " character formats alive";
  }
  // The fault goes to standard output, as the result of the check; a check that passes prints
  // nothing.
  if (fault) {
    std::printf("%s\n", fault->c_str());
    return 1;
  }
  // With a buffer this large, a failed write may show up only at the flush. The error flag is
  // asked as well, because an earlier write can have failed although the last flush succeeds.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("vmtool: cannot write standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int RunBoxesCommand(int argc, char** argv) {
  BoxesOptions options;
  // Bad arguments end the command here, before the library is started, so there is nothing to shut
  // down.
  if (!ReadBoxesOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool boxes [--catalog FILE]... [--entityrc FILE] [--setup FILE] [--element ID]\n"
        "                    [--options N] [--dpi N] [--query NAME=ANSWER]...\n"
        "                    [--host-text KEY=TEXT]... [--text | --check] DOC STYLESHEET\n"
        "       vmtool boxes [--catalog FILE]... [--entityrc FILE] --unstyled DOC [STYLESHEET]\n"
        "       DOC: a document, or a compiled one (vmtool compile)\n",
        stderr);
    return 2;
  }
  // Before start-up builds the family list from the fonts it finds.
  gdi::UseFixedMetricFonts(true);
  // The same resolution goes to the recording device later, so screen and device measure alike.
  gdi::SetScreenResolution(options.dpi, options.dpi);
  LibraryInit();
  int status;
  {
    // The context lives in a block of its own so that it, and the loaded document inside
    // FormatAndPrint, are destroyed before LibraryFini runs.
    ToolContext context;
    context.UseHomeResolvers(options.catalogs, options.entityRc);
    if (options.setup) context.UseSetupFile(options.setup);
    // Host texts and query answers are registered before the document is loaded and formatted, so
    // they are in place when formatting asks for them.
    for (const auto& [key, text] : options.hostTexts) context.AddHostText(key, text);
    for (const auto& [name, answer] : options.queries) context.AddQueryAnswer(name, answer);
    status = FormatAndPrint(context, options);
  }
  LibraryFini();
  return status;
}

}  // namespace vmtool
