// Trevik: the viewer on the GTK screen.
#include <cstdio>
#include <cstdlib>

#include "TrevikApp.h"
#include "afx/gtk/GtkBackEnd.h"
#include "gdi/Fonts.h"

namespace {

// Why the screen could not be had: no display named, or the one named does not answer.
void ReportNoDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    std::fprintf(stderr,
                 "Trevik needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
    return;
  }
  std::fprintf(stderr, "Trevik cannot open the graphical display");
  if (x11 && *x11) std::fprintf(stderr, " DISPLAY=%s", x11);
  if (wayland && *wayland) std::fprintf(stderr, " WAYLAND_DISPLAY=%s", wayland);
  std::fprintf(stderr, " (no display server answers there)\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (!vm::afx::gtk::Init(&argc, &argv)) {
    ReportNoDisplay();
    return 1;
  }
  // Documents drawn without a face would show blank pages.
  if (!vm::gdi::AnyFaceOpens()) {
    const char* config = std::getenv("FONTCONFIG_FILE");
    std::fprintf(stderr, "Trevik cannot load any font (fontconfig finds no face for \"sans-serif\"%s%s)\n",
                 config ? " with FONTCONFIG_FILE=" : "", config ? config : "");
    return 1;
  }
  vm::afx::gtk::GtkBackEnd screen;
  trevik::TrevikOptions options;
  options.backEnd = &screen;
  options.arguments.assign(argv + 1, argv + argc);
  return trevik::RunTrevik(options);
}
