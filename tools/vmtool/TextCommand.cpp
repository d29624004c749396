// vmtool text [--catalog FILE]... [--entityrc FILE] [--setup FILE] [--stylesheet FILE]
//             [--element ID] [--host-text KEY=TEXT]... DOC [OUT]
#include "TextCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ToolSupport.h"
#include "ToolEngine.h"
#include "core/TempFileTable.h"
#include "layout/TextExporter.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/SaveTarget.h"

namespace vmtool {

using namespace vm;

namespace {

// Exports a document, or one element of it, as plain text to a file or to standard output. The
// options are read first, then the context gets its resolvers, setup file and host texts, and only
// then are the document and its sheet loaded. The exporter writes to a named file, so text for
// standard output goes through a temporary file that is copied and then removed. The output check
// comes after the load and before the first write.
struct TextOptions {
  std::vector<std::string> catalogs;
  std::string entityRc;
  const char* setup = nullptr;
  const char* sheet = nullptr;
  const char* element = nullptr;
  std::vector<std::pair<std::string, std::string>> hostTexts;
  const char* document = nullptr;
  const char* out = nullptr;
};

// The first operand is DOC and the second OUT; a third is refused. Only a double dash is turned
// away, so "-" can be given as OUT.
bool ReadTextOptions(int argc, char** argv, TextOptions& options) {
  const ToolOption table[] = {
      CatalogOption(options.catalogs),
      EntityRcOption(options.entityRc),
      FileOption("--setup", "SETUP file", options.setup),
      TextOption("--stylesheet", options.sheet),
      TextOption("--element", options.element),
      {"--host-text", true,
       [&](const char* value) {
         auto pair = ReadPair(value);
         // A value that does not read as a pair refuses the whole command line. Good pairs are
         // kept in the order given, repeated keys included.
         if (pair) options.hostTexts.push_back(*pair);
         return pair.has_value();
       }},
  };
  auto operand = [&](const char* arg) {
    return !OptionShaped(arg) && FillNextSlot(arg, {&options.document, &options.out});
  };
  return ReadToolArguments(argc, argv, table, operand) && options.document != nullptr;
}

// The temporary file that stands for standard output, removed on every way out.
class StdoutFile {
 public:
  StdoutFile() : name_(MakeTempFileName()) {}
  ~StdoutFile() {
    // The name is empty when no temporary name could be had, and then there is nothing to remove.
    if (!name_.empty()) unlink(name_.c_str());
  }
  // A copy would hold the same name, and the first of the two to go would remove the file under
  // the other.
  StdoutFile(const StdoutFile&) = delete;
  StdoutFile& operator=(const StdoutFile&) = delete;
  const std::string& Name() const { return name_; }
  bool CopyTo(FILE* out) const {
    FILE* file = std::fopen(name_.c_str(), "rb");
    if (!file) return false;
    char buffer[8192];
    size_t count;
    bool ok = true;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      ok = ok && std::fwrite(buffer, 1, count, out) == count;
    std::fclose(file);
    // The flush comes first so that it runs in either case; a full disk may show only here, when
    // the buffered bytes go out.
    return std::fflush(out) == 0 && ok;
  }

 private:
  std::string name_;
};

}  // namespace

int RunTextCommand(int argc, char** argv) {
  TextOptions options;
  if (!ReadTextOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool text [--catalog FILE]... [--entityrc FILE] [--setup FILE]\n"
        "                   [--stylesheet FILE] [--element ID] [--host-text KEY=TEXT]... DOC "
        "[OUT]\n"
        "       DOC: a document, or a compiled one (vmtool compile)\n",
        stderr);
    return 2;
  }
  NoteInputFile("document", options.document);
  ToolContext context;
  context.UseHomeResolvers(options.catalogs, options.entityRc);
  // The setup file and host texts go in before the load, so that they are in place when the
  // document and sheet are read.
  if (options.setup) context.UseSetupFile(options.setup);
  for (const auto& [key, text] : options.hostTexts) context.AddHostText(key, text);
  DocumentWithSheet loaded;
  if (!LoadDocumentWithSheet(context, options.document, options.sheet, loaded)) return 3;
  // The sheet read is known now, named or not.
  if (!OutputsSpareInputs({options.out})) return 2;
  // Stays null without --element, and the exporter is then given no element to start from.
  ElemNode* element = nullptr;
  if (options.element) {
    element = FindElementById(*loaded.document, options.element);
    if (!element) {
      std::fprintf(stderr, "vmtool: no element with ID %s\n", options.element);
      return 3;
    }
  }
  // An OUT of "-" is treated like no OUT at all and takes the standard output path below.
  if (options.out && std::strcmp(options.out, "-") != 0) {
    // A file is replaced whole or not at all; a device or a pipe gets the text as it is.
    std::string path = Absolute(options.out);
    sys::NoteSaveError(0);
    if (ExportPlainText(*loaded.document, element, *loaded.sheet, path.c_str()) != 1) {
      ReportWriteFailure("vmtool", options.out);
      return 1;
    }
    return 0;
  }
  StdoutFile temp;
  // Cleared so that a nonzero value afterwards comes from the export or the copy; if it is still
  // 0, the message falls back to a general text.
  errno = 0;
  // The copy runs only after a successful export, so a failed one puts no partial text on standard
  // output.
  bool written = ExportPlainText(*loaded.document, element, *loaded.sheet, temp.Name().c_str()) == 1 &&
                 temp.CopyTo(stdout);
  if (!written) {
    std::fprintf(stderr, "vmtool: cannot write standard output: %s\n",
                 errno ? std::strerror(errno) : "the write failed");
    return 1;
  }
  return 0;
}

}  // namespace vmtool
