// The viewer driven by a step script, headless or on the GTK screen; exits with the run's answer.
//
//   trevik_run_script [--screen] SCRIPT
#include <cstdio>
#include <cstring>
#include <string>

#include "TrevikApp.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/gtk/GtkBackEnd.h"

int main(int argc, char** argv) {
  const bool screen = argc == 3 && std::strcmp(argv[1], "--screen") == 0;
  if (argc != (screen ? 3 : 2)) {
    std::fprintf(stderr, "usage: trevik_run_script [--screen] SCRIPT\n");
    return 2;
  }
  trevik::TrevikOptions options;
  options.script = argv[argc - 1];
  if (!screen) {
    vm::afx::HeadlessBackEnd headless;
    options.backEnd = &headless;
    return trevik::RunTrevik(options);
  }
  if (!vm::afx::gtk::Init(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  vm::afx::gtk::GtkBackEnd gtk;
  options.backEnd = &gtk;
  return trevik::RunTrevik(options);
}
