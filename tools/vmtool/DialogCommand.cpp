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

namespace vmtool {

namespace {

using namespace vm;

int Usage() {
  std::fprintf(stderr,
               "usage: vmtool dialog input|list [--script FILE] [--gtk] [--png OUT] ARGS\n"
               "  input CAPTION LABEL [TEXT]\n"
               "  list CAPTION ENTRY...\n");
  return 2;
}

class PrintedEntry : public ChoiceItem {
 public:
  explicit PrintedEntry(std::string text) : text_(std::move(text)) {}
  std::string Describe() const override { return text_; }
  void Choose() override { std::printf("chosen %s\n", text_.c_str()); }

 private:
  std::string text_;
};

}  // namespace

int RunDialogCommand(int argc, char** argv, bool (*screen)(int* argc, char*** argv)) {
  if (argc < 1) return Usage();
  const std::string kind = argv[0];
  std::string scriptPath, png;
  bool gtk = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtk") == 0) {
      gtk = true;
    } else if ((std::strcmp(argv[i], "--script") == 0 || std::strcmp(argv[i], "--png") == 0) &&
               i + 1 < argc) {
      (argv[i][2] == 's' ? scriptPath : png) = argv[i + 1];
      ++i;
    } else {
      args.push_back(argv[i]);
    }
  }
  if ((kind == "input" && (args.size() < 2 || args.size() > 3)) ||
      (kind == "list" && args.empty()) || (kind != "input" && kind != "list"))
    return Usage();
  if (gtk && (!screen || !screen(&argc, &argv))) {
    std::fprintf(stderr, "vmtool dialog: no screen\n");
    return 1;
  }

  // Without a script the dialogs wait for a person on the screen; headless they are cancelled.
  std::optional<dlg::DialogScript> script;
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
    ToolEngine engine("vmtool", {}, "");
    if (!engine.Started()) return 1;
    if (kind == "input") {
      char buffer[kInputBufferSize] = {};
      if (args.size() == 3) std::strncpy(buffer, args[2].c_str(), kInputBufferSize - 1);
      const VmWord result = VmInputDialog(0, args[0].c_str(), args[1].c_str(), buffer);
      std::printf("result %ld\ntext %s\n", static_cast<long>(result), buffer);
    } else {
      auto* list = new ChoiceList(args[0].c_str());
      for (size_t i = 1; i < args.size(); ++i) list->Append(new PrintedEntry(args[i]));
      EngineContext* context = CurrentEngineContext();
      std::printf("result %d\n", context->RunListDlg(0, list));
    }
  }
  if (!script) return status;
  for (const std::string& failure : script->Failures()) {
    std::fprintf(stderr, "vmtool dialog: %s\n", failure.c_str());
    status = 1;
  }
  if (script->Left()) {
    std::fprintf(stderr, "vmtool dialog: %zu scripted action(s) never played\n", script->Left());
    status = 1;
  }
  return status;
}

}  // namespace vmtool
