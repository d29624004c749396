// Trevik: the viewer on the GTK screen.
#include <cstdio>

#include "TrevikApp.h"
#include "afx/gtk/GtkBackEnd.h"

int main(int argc, char** argv) {
  if (!vm::afx::gtk::Init(&argc, &argv)) {
    std::fprintf(stderr,
                 "Trevik needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
    return 1;
  }
  vm::afx::gtk::GtkBackEnd screen;
  trevik::TrevikOptions options;
  options.backEnd = &screen;
  options.arguments.assign(argv + 1, argv + argc);
  return trevik::RunTrevik(options);
}
