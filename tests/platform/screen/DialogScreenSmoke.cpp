// Runs a dialog on the GTK screen with the user's part scripted through the real widgets: the
// program's own selection must not reach the listener, a disabled button must not press, and
// the script's row and button must. Prints what the listener heard; exits 0 when it all holds.
#include <cstdio>
#include <string>
#include <vector>

#include "dlg/DialogModel.h"
#include "dlg/DialogScript.h"
#include "dlg/gtk/GtkDialogBackEnd.h"
#include "wnd/gtk/GtkScreen.h"

namespace {

using namespace vm::dlg;

constexpr int kList = 10;

struct Listener : DialogListener {
  void OnNotify(int id, int code) override {
    heard.push_back(std::to_string(id) + ":" + std::to_string(code));
    if (id == kList) model->Enable(kIdOk, true);
    if (code == kNotifyClicked) model->End(id);
  }
  DialogModel* model = nullptr;
  std::vector<std::string> heard;
};

}  // namespace

int main(int argc, char** argv) {
  if (!vm::wnd::gtk::Init(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  gtk::InstallGtkDialogs();
  DialogTemplate dialog{42, "Pick a year", 240, 200, {}};
  dialog.controls = {{ControlKind::StaticText, -1, "Model Year", 10, 8, 200, 16},
                   {ControlKind::ListBox, kList, "", 10, 30, 200, 100, true},
                   {ControlKind::PushButton, kIdOk, "OK", 10, 150, 90, 28, false, true, true},
                   {ControlKind::PushButton, kIdCancel, "Cancel", 120, 150, 90, 28}};
  DialogScript script;
  script.Queue({42, DialogAction::Kind::Click, kIdOk, "", -1});  // still disabled: refused
  script.Queue({42, DialogAction::Kind::SelectText, kList, "2001", -1});
  script.Queue({42, DialogAction::Kind::Click, kIdOk, "", -1});

  DialogModel model(dialog);
  Listener listener;
  listener.model = &model;
  model.SetListener(&listener);
  for (const char* year : {"2001", "1999", "2000"}) model.ListAdd(kList, year);
  model.ListSetSel(kList, 0);
  const int result = CurrentDialogBackEnd().RunModal(model);

  for (const std::string& line : listener.heard) std::printf("heard %s\n", line.c_str());
  for (const std::string& line : script.Failures()) std::printf("script %s\n", line.c_str());
  const bool ok = result == kIdOk && listener.heard == std::vector<std::string>{"10:1", "1:0"} &&
                  model.ListText(kList, model.ListGetSel(kList)) == "2001" &&
                  script.Failures() ==
                      std::vector<std::string>{"dialog 42: could not act on control 1"};
  std::printf("%s\n", ok ? "dialog ok" : "dialog FAILED");
  return ok ? 0 : 1;
}
