// vmtool: a small command-line driver of the engine for tests and scripts. Not a user feature.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>

#include "BoxesCommand.h"
#include "DialogCommand.h"
#include "DtdCommand.h"
#include "EsisCommand.h"
#include "GdiDemoCommand.h"
#include "HostCommand.h"
#include "LocCommand.h"
#include "SearchCommand.h"
#include "SheetCommand.h"
#include "LayoutCommand.h"
#include "PictureCommand.h"
#include "GraphicCommand.h"
#include "PrintCommand.h"
#include "PrintersCommand.h"
#include "RenderCommand.h"
#include "TextCommand.h"
#include "ToolOptions.h"
#include "TreeCommand.h"
#include "WebCommand.h"
#include "ToolSupport.h"
#include "context/LibraryGlobals.h"
#include "core/EngineFatal.h"
#include "variant/Variant.h"

namespace {

int Usage(FILE* out) {
  std::fputs(
      "usage: vmtool <command> [arguments]\n"
      "  --help       show this text\n"
      "  --version    show the engine's version text\n"
      "  --j          after compile, esis, layout, parse, render, search or text: run it on the\n"
      "               double-byte (Shift-JIS) engine\n"
      "  boxes [--catalog FILE]... [--entityrc FILE] [--setup FILE] [--element ID] [--options N]\n"
      "        [--dpi N] [--query NAME=ANSWER]... [--host-text KEY=TEXT]... [--text | --check]\n"
      "        DOC STYLESHEET\n"
      "               format a document (or a compiled one) with a style sheet and print its box\n"
      "               tree\n"
      "  boxes [--catalog FILE]... [--entityrc FILE] --unstyled DOC [STYLESHEET]\n"
      "               list the element types that match no style, with their counts\n"
      "  compile [--catalog FILE]... [--entityrc FILE] [--sdata-dir DIR] DOC OUT.vmb\n"
      "               parse a document and save it in the compiled form\n"
      "  dialog input|list [--script FILE] [--gtk] [--png OUT] ARGS\n"
      "               run the engine's input dialog (ARGS: CAPTION LABEL [TEXT]) or list dialog\n"
      "               (ARGS: CAPTION ENTRY...) headless or on the screen, scripted by the dialog\n"
      "               lines of FILE; print the result and the text or the entry chosen\n"
      "  dtd [--catalog FILE]... [--entityrc FILE] [--public ID] [--prolog] [FILE]\n"
      "               parse a DTD (or a document's prolog) and print what it declares\n"
      "  esis [--catalog FILE]... [--entityrc FILE] [--sdata-dir DIR] [--positions] [--marks]\n"
      "       [--all-attrs] [--styles] [--model] FILE\n"
      "               parse a document (or load a compiled one) and print its tree, text and\n"
      "               instructions\n"
      "  picture [--notation NAME | --pubid TEXT] [--mask FILE] [--attr NAME=VALUE]...\n"
      "          [--width W] [--pressed] [--fixed-fonts] [--png OUT] FILE\n"
      "               print the format the notation table picks for a picture and its natural\n"
      "               size, descent, bit count and palette size; draw it into a PNG\n"
      "  graphic [--hotspots DOC] [--fixed-fonts] --size WxH [--zoom Z] [--steps N] [--scroll X,Y]\n"
      "          [--region X,Y,W,H] [--flags F] [--overview WxH] --png OUT [--overview-png OUT2]\n"
      "          PICTURE\n"
      "               show a picture in a graphic view, zoom and scroll it, highlight a region;\n"
      "               print the zoom, scroll, scaled size and region, and save the window\n"
      "  gdi-demo OUT.png\n"
      "               draw sample faces, shapes and raster operations into a 640 x 400 PNG\n"
      "  tree [--catalog FILE]... [--entityrc FILE] [--sheet SSH] [--fixed-fonts] --size WxH\n"
      "       [--collapse ID]... [--show ID] [--click X,Y]... --png OUT DOC\n"
      "               show a document's element tree in a tree view, close branches, show an\n"
      "               element, click at points; print the tree's extent, the scroll position and\n"
      "               the selection, and save the window's image\n"
      "  web [--catalog FILE]... [--save OUT] WEB [DOC]...\n"
      "               read a web, load the documents named, print its entries, anchors (with\n"
      "               their ranges in the loaded documents) and links; save it with --save\n"
      "  wnd-demo [--gtk] [--stay] [--shot FILE] [--image FILE] [--catalog FILE]...\n"
      "           [--entityrc FILE] [--tree] [DOC [SSH]]\n"
      "               show a view window of the engine (headless unless --gtk), with a\n"
      "               document view of DOC when one is given, or with --tree its element tree\n"
      "               (one branch closed and an element selected by clicks)\n"
      "  host [--j] [--library PATH] [SCRIPT]\n"
      "               bind an engine library through its exports and run a script of calls\n"
      "  loc [--catalog FILE]... DOC (--tei POINTER | --follow TEXT | --describe START END |\n"
      "      --links ID)\n"
      "               the ladder, name and range a pointer lands on; the ranges a link-location\n"
      "               text shows; a range's description and where it resolves; the texts of\n"
      "               an element's link targets\n"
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
      "         [--trace FILE] [--web WEB] DOC [SSH] OUT.png\n"
      "               show a document (or a compiled one) in a W x H view window (800 x 600) and\n"
      "               save it as a PNG; a web's anchor marks show\n"
      "  print [--catalog FILE]... [--entityrc FILE] [--nav FILE | --doc-nav] [--flags N]\n"
      "        [--paper NAME] [--dpi N] --pdf OUT.pdf DOC [SSH]\n"
      "               cut a document (or a compiled one) into pages and write them to a PDF file\n"
      "  printers\n"
      "               list the engine's printers (WIN.INI's [devices], the print server's queues\n"
      "               and the PDF printer), the current one marked *\n"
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

// `vmtool dialog ... --gtk` as `wnd-demo dialog ...`.
int RunDialogOnScreen(int argc, char** argv) {
  std::string program = vmtool::ToolFolder() + "wnd-demo";
  std::vector<char*> args{const_cast<char*>("wnd-demo")};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv(program.c_str(), args.data());
  std::fprintf(stderr, "vmtool: cannot run %s\n", program.c_str());
  return 1;
}

// `--j` anywhere after the command: the double-byte engine's build of this tool (vmtool-j, beside
// this one) runs the command in this one's place; in vmtool-j the option is only dropped. True
// when vmtool-j could not be started.
bool StartDoubleByteTool(int& argc, char** argv) {
  // `host --j` binds the double-byte library itself.
  static const char* const kTakingJ[] = {"compile", "esis", "layout", "parse", "render", "search", "text"};
  bool takes = false;
  for (const char* name : kTakingJ) takes = takes || std::strcmp(argv[1], name) == 0;
  if (!takes) return false;
  int kept = 1;
  bool asked = false;
  for (int i = 1; i < argc; ++i) {
    if (i > 1 && std::strcmp(argv[i], "--j") == 0) asked = true;
    else argv[kept++] = argv[i];
  }
  argv[kept] = nullptr;
  argc = kept;
  if (!asked || vm::VariantCodePage() == 932) return false;
  std::string program = vmtool::ToolFolder() + "vmtool-j";
  argv[0] = const_cast<char*>("vmtool-j");
  execv(program.c_str(), argv);
  std::fprintf(stderr, "vmtool: cannot run %s\n", program.c_str());
  return true;
}

// A command, and whether vmtool starts its own engine library around it (the others start it
// themselves, or bind a library of their own, or need none).
struct ToolCommand {
  const char* name;
  int (*run)(int argc, char** argv);
  bool startsLibrary;
};

constexpr ToolCommand kCommands[] = {
    // Chooses its fonts and resolution before it starts the library.
    {"boxes", vmtool::RunBoxesCommand, false},
    {"compile", vmtool::RunCompileCommand, true},
    {"dtd", vmtool::RunDtdCommand, true},
    {"esis", vmtool::RunEsisCommand, true},
    {"parse", vmtool::RunParseCommand, true},
    // The host binds a library of its own; vmtool's own engine is never started for it.
    {"host", vmtool::RunHostCommand, false},
    {"gdi-demo", vmtool::RunGdiDemoCommand, false},
    {"search", vmtool::RunSearchCommand, true},
    {"loc", vmtool::RunLocCommand, true},
    {"stylesheet", vmtool::RunStyleSheetCommand, true},
    {"layout", vmtool::RunLayoutCommand, false},
    {"render", vmtool::RunRenderCommand, false},
    {"print", vmtool::RunPrintCommand, false},
    {"printers", vmtool::RunPrintersCommand, true},
    // Chooses its fonts before it starts the library.
    {"picture", vmtool::RunPictureCommand, false},
    // Chooses its fonts before it starts the library.
    {"graphic", vmtool::RunGraphicCommand, false},
    {"text", vmtool::RunTextCommand, true},
    {"navigator", vmtool::RunNavigatorCommand, true},
    // Chooses its fonts before it starts the library.
    {"tree", vmtool::RunTreeCommand, false},
    {"web", vmtool::RunWebCommand, true},
};

int RunCommand(int argc, char** argv) {
  if (argc < 2) return Usage(stderr);
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) return Usage(stdout);
  if (std::strcmp(command, "--version") == 0) {
    std::printf("%s\n", vm::VariantVersionText());
    return 0;
  }
  if (std::strcmp(command, "wnd-demo") == 0) return RunWndDemo(argv);
  if (std::strcmp(command, "dialog") == 0) {
    // On the screen the dialog runs in the program that links it.
    for (int i = 2; i < argc; ++i)
      if (std::strcmp(argv[i], "--gtk") == 0) return RunDialogOnScreen(argc, argv);
    return vmtool::RunDialogCommand(argc - 2, argv + 2, nullptr);
  }
  if (StartDoubleByteTool(argc, argv)) return 1;
  for (const ToolCommand& known : kCommands) {
    if (std::strcmp(command, known.name) != 0) continue;
    if (!known.startsLibrary) return known.run(argc - 2, argv + 2);
    vm::LibraryInit();
    int status = known.run(argc - 2, argv + 2);
    vm::LibraryFini();
    return status;
  }
  std::fprintf(stderr, "vmtool: unknown command '%s'\n", command);
  return Usage(stderr);
}

}  // namespace

// Every command runs as an export does: whatever escapes it (a fatal engine error, whose message
// is on standard error already, an allocation failure, anything else) ends the run with the
// ordinary failure status, and the library still stops, so the engine's temporary files go.
int main(int argc, char** argv) {
  // A file-size limit shows as a failed write, not the end of the process.
  std::signal(SIGXFSZ, SIG_IGN);
  vmtool::TellResourceProblems();
  vmtool::NoteEveryFileRead();
  int status = 1;
  try {
    status = RunCommand(argc, argv);
  } catch (const vmtool::RefusedOptionFile&) {
    status = 2;
  } catch (const vm::EngineFatalError&) {
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vmtool: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "vmtool: the command failed\n");
  }
  vm::LibraryFini();
  return status;
}
