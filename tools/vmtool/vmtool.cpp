// vmtool: a small command-line driver of the engine for tests and scripts. Not a user feature.
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "BoxesCommand.h"
#include "DtdCommand.h"
#include "EsisCommand.h"
#include "GdiDemoCommand.h"
#include "HostCommand.h"
#include "SearchCommand.h"
#include "SheetCommand.h"
#include "LayoutCommand.h"
#include "RenderCommand.h"
#include "TextCommand.h"
#include "ToolSupport.h"
#include "context/LibraryGlobals.h"
#include "variant/Variant.h"

namespace {

int Usage(FILE* out) {
  std::fputs(
      "usage: vmtool <command> [arguments]\n"
      "  --help       show this text\n"
      "  --version    show the engine's version text\n"
      "  boxes [--catalog FILE]... [--entityrc FILE] [--setup FILE] [--element ID] [--options N]\n"
      "        [--dpi N] [--query NAME=ANSWER]... [--host-text KEY=TEXT]... [--text | --check]\n"
      "        DOC STYLESHEET\n"
      "               format a document (or a compiled one) with a style sheet and print its box\n"
      "               tree\n"
      "  compile [--catalog FILE]... [--entityrc FILE] [--sdata-dir DIR] DOC OUT.vmb\n"
      "               parse a document and save it in the compiled form\n"
      "  dtd [--catalog FILE]... [--entityrc FILE] [--public ID] [--prolog] [FILE]\n"
      "               parse a DTD (or a document's prolog) and print what it declares\n"
      "  esis [--catalog FILE]... [--entityrc FILE] [--sdata-dir DIR] [--positions] [--marks]\n"
      "       [--all-attrs] [--styles] [--model] FILE\n"
      "               parse a document (or load a compiled one) and print its tree, text and\n"
      "               instructions\n"
      "  gdi-demo OUT.png\n"
      "               draw sample faces, shapes and raster operations into a 640 x 400 PNG\n"
      "  wnd-demo [--gtk] [--stay] [--shot FILE] [--image FILE] [--catalog FILE]...\n"
      "           [--entityrc FILE] [DOC [SSH]]\n"
      "               show a view window of the engine (headless unless --gtk), with a\n"
      "               document view of DOC when one is given\n"
      "  host [--j] [--library PATH] [SCRIPT]\n"
      "               bind an engine library through its exports and run a script of calls\n"
      "  parse [--catalog FILE]... [--sdata-dir DIR] FILE\n"
      "               parse a document (or load a compiled one) into the full model and print one\n"
      "               summary line\n"
      "  search [--catalog FILE]... [--sdata-dir DIR] [--flags N] [--scope ID] FILE QUERY\n"
      "               run a query over a document (or a compiled one) and print its hits\n"
      "  stylesheet [--catalog FILE]... [--entityrc FILE] [--write OUT] FILE\n"
      "               load a style sheet (or a document's) and print what it holds\n"
      "  text [--catalog FILE]... [--entityrc FILE] [--setup FILE] [--stylesheet FILE]\n"
      "       [--element ID] [--host-text KEY=TEXT]... DOC [OUT]\n"
      "               write a document (or a compiled one) as plain text under its style sheet\n"
      "  layout [--catalog FILE]... [--entityrc FILE] [--width W] [--dpi D] [--real-fonts]\n"
      "         [--anchor POS,LEN,KIND]... [--paint] DOC SSH\n"
      "               format a document (or a compiled one) and print the lines a view of width W\n"
      "               lays out\n"
      "  render [--catalog FILE]... [--entityrc FILE] [--width W] [--height H] [--fixed-fonts]\n"
      "         [--trace FILE] DOC [SSH] OUT.png\n"
      "               show a document (or a compiled one) in a W x H view window (800 x 600) and\n"
      "               save it as a PNG\n"
      "  navigator [--catalog FILE]... [--entityrc FILE] [--write OUT] FILE\n"
      "               load a navigator (or a document's) and print what it holds\n",
      out);
  return out == stdout ? 0 : 2;
}

// The window demo links the screen library, which costs every other command ~75 shared libraries
// at start-up; it is a program of its own beside this one, run in this one's place.
int RunWndDemo(char** argv) {
  std::string program = vmtool::ToolFolder() + "wnd-demo";
  argv[1] = const_cast<char*>("wnd-demo");
  execv(program.c_str(), argv + 1);
  std::fprintf(stderr, "vmtool: cannot run %s\n", program.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr);
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) return Usage(stdout);
  if (std::strcmp(command, "--version") == 0) {
    std::printf("%s\n", vm::VariantVersionText());
    return 0;
  }
  // Chooses its fonts and resolution before it starts the library.
  if (std::strcmp(command, "boxes") == 0) return vmtool::RunBoxesCommand(argc - 2, argv + 2);
  if (std::strcmp(command, "compile") == 0) {
    vm::LibraryInit();
    int status = vmtool::RunCompileCommand(argc - 2, argv + 2);
    vm::LibraryFini();
    return status;
  }
  if (std::strcmp(command, "dtd") == 0) {
    vm::LibraryInit();
    int status = vmtool::RunDtdCommand(argc - 2, argv + 2);
    vm::LibraryFini();
    return status;
  }
  if (std::strcmp(command, "esis") == 0 || std::strcmp(command, "parse") == 0) {
    vm::LibraryInit();
    int status = std::strcmp(command, "esis") == 0 ? vmtool::RunEsisCommand(argc - 2, argv + 2)
                                                   : vmtool::RunParseCommand(argc - 2, argv + 2);
    vm::LibraryFini();
    return status;
  }
  // The host binds a library of its own; vmtool's own engine is never started for it.
  if (std::strcmp(command, "host") == 0) return vmtool::RunHostCommand(argc - 2, argv + 2);
  if (std::strcmp(command, "gdi-demo") == 0) return vmtool::RunGdiDemoCommand(argc - 2, argv + 2);
  if (std::strcmp(command, "wnd-demo") == 0) return RunWndDemo(argv);
  if (std::strcmp(command, "search") == 0) {
    vm::LibraryInit();
    int status = vmtool::RunSearchCommand(argc - 2, argv + 2);
    vm::LibraryFini();
    return status;
  }
  if (std::strcmp(command, "stylesheet") == 0) {
    vm::LibraryInit();
    int status = vmtool::RunStyleSheetCommand(argc - 2, argv + 2);
    vm::LibraryFini();
    return status;
  }
  if (std::strcmp(command, "layout") == 0) return vmtool::RunLayoutCommand(argc - 2, argv + 2);
  if (std::strcmp(command, "render") == 0) return vmtool::RunRenderCommand(argc - 2, argv + 2);
  if (std::strcmp(command, "text") == 0) {
    vm::LibraryInit();
    int status = vmtool::RunTextCommand(argc - 2, argv + 2);
    vm::LibraryFini();
    return status;
  }
  if (std::strcmp(command, "navigator") == 0) {
    vm::LibraryInit();
    int status = vmtool::RunNavigatorCommand(argc - 2, argv + 2);
    vm::LibraryFini();
    return status;
  }
  std::fprintf(stderr, "vmtool: unknown command '%s'\n", command);
  return Usage(stderr);
}
