// The viewer on the GTK screen, driven by a step script; then checks the screenshot the script
// saved: at least 800 x 600 and more than one colour.
//
//   trevik_smoke SCRIPT SCREENSHOT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "TrevikApp.h"
#include "afx/gtk/GtkBackEnd.h"
#include "sys/Resource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: trevik_smoke SCRIPT SCREENSHOT\n");
    return 2;
  }
  if (!vm::afx::gtk::Init(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  int code = 0;
  {
    vm::afx::gtk::GtkBackEnd screen;
    trevik::TrevikOptions options;
    options.backEnd = &screen;
    options.script = argv[1];
    code = trevik::RunTrevik(options);
  }
  if (code != 0) {
    std::fprintf(stderr, "the run answered %d\n", code);
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto image = vm::sys::DecodePng(reinterpret_cast<const unsigned char*>(png.data()), png.size());
  if (!image) {
    std::fprintf(stderr, "no screenshot at %s\n", argv[2]);
    return 1;
  }
  std::set<uint32_t> colours(image->Pixels().begin(), image->Pixels().end());
  std::printf("screenshot %s: %d x %d, %zu colours\n", argv[2], image->Width(), image->Height(),
              colours.size());
  if (image->Width() < 800 || image->Height() < 600 || colours.size() < 2) return 1;
  return 0;
}
