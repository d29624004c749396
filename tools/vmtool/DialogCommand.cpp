// vmtool dialog: the engine's input and list dialogs, scripted or by hand.
#include "DialogCommand.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ToolEngine.h"
#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/DialogScript.h"
#include "view/ChoiceList.h"
#include "view/InputDlg.h"
#include "view/PrinterList.h"
#include "layout/TagSet.h"
#include "sgml/model/SgmlDoc.h"
#include "style/StyleSheet.h"
#include "context/EngineApp.h"
#include "ToolSupport.h"

namespace vmtool {

namespace {

using namespace vm;

// Answers the exit status for bad arguments, so a caller can write it as its own return.
int Usage() {
  std::fprintf(stderr,
               "usage: vmtool dialog input|list|print|printer-setup [--script FILE] [--gtk] [--png OUT]\n"
               "                    [--entityrc FILE] ARGS\n"
               "  input CAPTION LABEL [TEXT]\n"
               "  list CAPTION ENTRY...\n"
               "  print DOC [PRINTER]   (PRINTER: DEVICE,DRIVER,PORT, made current first)\n"
               "  printer-setup\n");
  return 2;
}

// One entry of the list dialog. Describe gives the text to show, and Choose reports the pick on
// standard output.
class PrintedEntry : public ChoiceItem {
 public:
  explicit PrintedEntry(std::string text) : text_(std::move(text)) {}
  std::string Describe() const override { return text_; }
  void Choose() override { std::printf("chosen %s\n", text_.c_str()); }

 private:
  std::string text_;
};

// The print dialog on a view-less document with its own style sheet: what it printed on, or that it
// was cancelled.
int RunPrintDialog(const std::vector<std::string>& args) {
  // The current context is null or of another kind unless it is the full application. Loading and
  // the print dialog both need that one, so the cast decides between going on and status 3.
  auto* context = dynamic_cast<EngineApp*>(CurrentEngineContext());
  DocumentWithSheet loaded;
  if (!context || !LoadDocumentWithSheet(*context, args[0].c_str(), nullptr, loaded)) return 3;
  // The printer is made current before the dialog is built, so the dialog starts out on it.
  if (args.size() == 2) VmSelectPrinter(args[1].c_str());
  auto* display = loaded.sheet ? loaded.sheet->Entity() : nullptr;
  // The result is only printed. A cancelled dialog still gives status 0, because the command
  // itself did its work.
  const int result = context->RunDlg(0, context->NewPrintDocDlg(loaded.document.Get(), display, nullptr, 0, 0));
  std::printf("result %d\n", result);
  // Read after the dialog has run, so a printer changed in it is the one shown. Without a list or
  // a current printer the line is left out.
  if (PrinterList* printers = Printers(); printers && printers->Current())
    std::printf("printer %s\n", printers->Current()->Label().c_str());
  return 0;
}

}  // namespace

// argv[0] is the kind of dialog, not a program name. Arguments, screen, output path and script are
// all checked before the engine starts, so a bad call ends without opening a dialog.
int RunDialogCommand(int argc, char** argv, bool (*screen)(int* argc, char*** argv)) {
  if (argc < 1) return Usage();
  const std::string kind = argv[0];
  std::string scriptPath, png, entityRc;
  bool gtk = false;
  std::vector<std::string> args;
  // Options may stand anywhere among the operands. A word that no branch takes is kept as an
  // operand, in its order.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtk") == 0) {
      gtk = true;
    } else if (std::strcmp(argv[i], "--entityrc") == 0 && i + 1 < argc) {
      entityRc = argv[++i];
      RequireReadableFile("ENTITYRC", entityRc.c_str());
    } else if ((std::strcmp(argv[i], "--script") == 0 || std::strcmp(argv[i], "--png") == 0) &&
               i + 1 < argc) {
      (argv[i][2] == 's' ? scriptPath : png) = argv[i + 1];
      // Steps over the value, which would otherwise be read again as an operand.
      ++i;
    } else {
      args.push_back(argv[i]);
    }
  }
  // input takes two or three operands, list at least its caption, print one or two and
  // printer-setup none. The last clause turns away an unknown kind.
  if ((kind == "input" && (args.size() < 2 || args.size() > 3)) || (kind == "list" && args.empty()) ||
      (kind == "print" && (args.empty() || args.size() > 2)) || (kind == "printer-setup" && !args.empty()) ||
      (kind != "input" && kind != "list" && kind != "print" && kind != "printer-setup"))
    return Usage();
  if (gtk && (!screen || !screen(&argc, &argv))) {
    std::fprintf(stderr, "vmtool dialog: no screen\n");
    return 1;
  }

  // Noted before the output check, so that the picture path is held against the script as well.
  NoteInputFile("script", scriptPath.c_str());
  if (!OutputsSpareInputs({png.c_str()}, OutputKind::kPng)) return 2;
  // Without a script the dialogs wait for a person on the screen; headless they are cancelled.
  std::optional<dlg::DialogScript> script;
  // The script lives outside the engine's block because its failures are read after the engine is
  // gone.
  if (!scriptPath.empty()) {
    script.emplace();
    std::string error;
    if (!dlg::QueueScriptFile(*script, scriptPath, &error)) {
      std::fprintf(stderr, "vmtool dialog: %s\n", error.c_str());
      return 2;
    }
  }
  dlg::SetDialogPicturePath(png);

  int status = 0;
  {
    // The block ends the engine before the script's outcome is counted below.
    ToolEngine engine("vmtool", {}, entityRc);
    if (!engine.Started()) return 1;
    if (kind == "print") {
      status = RunPrintDialog(args);
    } else if (kind == "printer-setup") {
      VmPrinterSetupDialog(0);
      if (PrinterList* printers = Printers(); printers && printers->Current())
        std::printf("printer %s\n", printers->Current()->Label().c_str());
    } else if (kind == "input") {
      // The buffer carries the first text in and the typed text out. It starts zeroed and at most
      // kInputBufferSize - 1 bytes are copied, so a longer TEXT is cut but still ends in a null.
      char buffer[kInputBufferSize] = {};
      if (args.size() == 3) std::strncpy(buffer, args[2].c_str(), kInputBufferSize - 1);
      const VmWord result = VmInputDialog(0, args[0].c_str(), args[1].c_str(), buffer);
      std::printf("result %ld\ntext %s\n", static_cast<long>(result), buffer);
    } else {
      // The first operand is the caption, the rest are entries: "list Pick A B" shows A and B
      // under Pick.
      auto* list = new ChoiceList(args[0].c_str());
      for (size_t i = 1; i < args.size(); ++i) list->Append(new PrintedEntry(args[i]));
      EngineContext* context = CurrentEngineContext();
      std::printf("result %d\n", context->RunListDlg(0, list));
    }
  }
  if (!script) return status;
  // A scripted failure sets the status to 1, even over the 3 of a print document that did not
  // load.
  for (const std::string& failure : script->Failures()) {
    std::fprintf(stderr, "vmtool dialog: %s\n", failure.c_str());
    status = 1;
  }
  // Actions left over mean the dialogs ended before the script did, which counts as a failure too.
  if (script->Left()) {
    std::fprintf(stderr, "vmtool dialog: %zu scripted action(s) never played\n", script->Left());
    status = 1;
  }
  return status;
}

}  // namespace vmtool
