// The file chooser, headless.
#include "dlg/FileChooser.h"

#include <sys/stat.h>

#include "dlg/DialogBackEnd.h"
#include "dlg/DialogModel.h"
#include "dlg/DialogScript.h"

namespace vm::dlg {
namespace {

// A failed stat counts as no file, and so does a directory; a link is followed to what it names.
bool FileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::optional<std::string> ChooseFile(const FileRequest& request) { return CurrentDialogBackEnd().ChooseFile(request); }

std::optional<std::string> ChooseFileScripted(const FileRequest& request) {
  // Only the name is filled in: the script and its messages need a dialog to refer to, and no
  // control is ever built.
  DialogTemplate chooser;
  chooser.name = request.save ? kFileSaveName : kFileOpenName;
  DialogScript* script = CurrentDialogScript();
  if (!script) return std::nullopt;
  for (const auto& [description, patterns] : request.filters)
    script->Record(chooser.name + " filter " + description + "|" + patterns);
  std::string path;
  bool replacing = false;  // the question whether to replace `path` is open
  while (std::optional<DialogAction> action = script->Next(chooser)) {
    if (action->kind == DialogAction::Kind::Type && action->control == kIdOk) {
      path = action->text;
      // A newly typed name withdraws the open question, so the next OK checks that name afresh.
      replacing = false;
      continue;
    }
    if (action->kind != DialogAction::Kind::Click || (action->control != kIdOk && action->control != kIdCancel)) {
      script->Fail(DescribeDialog(chooser) + ": could not act on control " + std::to_string(action->control));
      continue;
    }
    if (action->control == kIdCancel) return std::nullopt;
    // OK before a name is typed, or after an empty one, leaves the chooser open.
    if (path.empty()) continue;
    if (!request.save) {
      if (FileExists(path)) return path;
      script->Record(chooser.name + " no file " + path);
      continue;
    }
    // For an existing a.sgm the first OK records the question and sets `replacing`; a second OK
    // straight after returns the path.
    if (replacing || !FileExists(path)) return path;
    script->Record(chooser.name + " replace " + path + "?");
    replacing = true;
  }
  // Running out of actions ends as Cancel does, but with a failure noted.
  script->Fail(DescribeDialog(chooser) + " ran without a scripted end");
  return std::nullopt;
}

}  // namespace vm::dlg
