// picture_budget_bench: what large pictures cost in the tools that show and print them, against a
// picture's budget (192 MiB, gdi/PictureLimit.h).
//
// Set-up (not timed): pictures written to $TMPDIR (else /tmp) by the sample writers, at the pixel
// bound (89,478,485 pixels: 9,459 x 9,459, or 14,351 x 6,235) and just within the budget, in each
// format; a CGM of 100 run-coded 2,000 x 2,000 cell arrays (1.2 MB); a DocBook article with six
// grey JPEGs at the bound, and one with six colour JPEGs at the bound. This process and its
// children are pinned to one processor. Each command runs once as a child (standard error kept),
// its peak resident size and CPU time taken from wait4:
//   view    vmtool graphic --size 1000x800 --png OUT FILE   (the graphic view, the picture fitted)
//   png     vmtool picture --png OUT FILE                   (drawn at its natural size)
//   print   vmtool print --pdf OUT ARTICLE docbook41.ssh
// The reference in the same run is each command on a 64 x 64 picture (and an article without
// pictures). Goals printed beside each figure:
//   a picture the pixel bound admits is drawn within 300 MB and 5 s, or refused with message 44
//   the 100-array CGM within 300 MB, or its arrays past the budget left out with message 44
//   six at-bound JPEGs printed within 400 MB
// The exit status is 0 either way.
//
// usage: picture_budget_bench
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CgmFixtures.h"
#include "ChildProcess.h"
#include "RasterFixtures.h"

namespace {

constexpr double kDrawGoalMb = 300;
constexpr double kDrawGoalSeconds = 5;
constexpr double kPrintGoalMb = 400;

std::string TmpPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/vm-budget-" + name;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Run {
  bench::ChildResult result;
  bool refused44 = false;
  double Mb() const { return result.maxRssKb / 1024.0; }
};

// The command through sh, its standard error kept: sh execs it, so the rusage is the command's.
Run RunCommand(const std::string& command) {
  const std::string errors = TmpPath("errors.txt");
  Run run;
  run.result = bench::Spawn({"/bin/sh", "-c", "exec " + command + " 2> '" + errors + "'"});
  run.refused44 = ReadText(errors).find("engine message 44: GDIB fail") != std::string::npos;
  return run;
}

// An 8-bit BMP of a grey ramp, by hand (the built-in reader's format).
bool WriteGreyBmp(const std::string& path, int width, int height) {
  const size_t row = (static_cast<size_t>(width) + 3) / 4 * 4;
  const uint32_t offset = 14 + 40 + 1024;
  std::string head;
  auto put16 = [&](uint32_t v) { head += {char(v), char(v >> 8)}; };
  auto put32 = [&](uint32_t v) { head += {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  head += "BM";
  put32(static_cast<uint32_t>(offset + row * height));
  put32(0);
  put32(offset);
  put32(40);
  put32(static_cast<uint32_t>(width));
  put32(static_cast<uint32_t>(height));
  put16(1);
  put16(8);
  for (int i = 0; i < 6; ++i) put32(0);
  for (int i = 0; i < 256; ++i) head += {char(i), char(i), char(i), 0};
  std::ofstream out(path, std::ios::binary);
  out << head;
  std::string line(row, '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = char((x + y) & 0xFF);
    out << line;
  }
  return static_cast<bool>(out);
}

struct Picture {
  std::string name;
  std::string file;
  std::string size;
};

void PrintRow(const std::string& what, const Run& run, double goalMb, double goalSeconds, bool refusalCounts) {
  const bool withinDraw = run.result.status == 0 && run.Mb() <= goalMb && run.result.cpuSeconds <= goalSeconds;
  const bool refused = refusalCounts && run.refused44;
  const char* verdict = withinDraw ? (run.refused44 ? "met (drawn, message 44 for parts left out)" : "met (drawn)")
                        : refused  ? "met (refused with message 44)"
                                   : "NOT met";
  const std::string goal = "goal <= " + std::to_string(static_cast<int>(goalMb)) + " MB" +
                           (goalSeconds < 1e6 ? " and <= " + std::to_string(static_cast<int>(goalSeconds)) + " s" : "") +
                           ", or message 44";
  std::printf("  %-44s exit %d  %8.1f MB  %6.2f s   %s: %s\n", what.c_str(), run.result.status, run.Mb(),
              run.result.cpuSeconds, goal.c_str(), verdict);
}

std::string Article(const std::vector<std::string>& files) {
  std::string text = "<!DOCTYPE article PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\" [\n";
  for (size_t i = 0; i < files.size(); ++i)
    text += "<!ENTITY fig" + std::to_string(i) + " SYSTEM \"" + files[i] + "\" NDATA JPEG>\n";
  text += "]>\n<article><title>Figures</title>\n";
  for (size_t i = 0; i < files.size(); ++i)
    text += "<para>Figure " + std::to_string(i + 1) + ".</para>\n<graphic entityref=\"fig" + std::to_string(i) +
            "\">\n";
  text += "<para>End.</para></article>\n";
  return text;
}

}  // namespace

int main() {
  if (!bench::PinToOneProcessor()) std::fprintf(stderr, "picture_budget_bench: could not pin to one processor\n");
  const std::string bin = bench::BinDir();
  const std::string vmtool = bin + "/vmtool";
  namespace fx = vm::fixtures;

  std::printf("picture_budget_bench: writing the pictures...\n");
  std::fflush(stdout);
  // The pictures are written by a child: a child's peak size counts its parent's size when it
  // was started, so this process stays small.
  const pid_t writer = fork();
  const bool writing = writer == 0;
  std::vector<Picture> pictures;
  auto add = [&](const std::string& name, const std::string& file, const std::string& size, bool written) {
    if (writing && !written) std::fprintf(stderr, "picture_budget_bench: could not write %s\n", file.c_str());
    pictures.push_back({name, file, size});
  };
  add("reference PNG", TmpPath("small.png"), "64 x 64", !writing || fx::WritePng(TmpPath("small.png"), 64, 64));
  add("RGBA PNG at the bound", TmpPath("rgba-bound.png"), "9459 x 9459",
      !writing || fx::WritePng(TmpPath("rgba-bound.png"), 9459, 9459));
  add("RGBA PNG within the budget", TmpPath("rgba-budget.png"), "5300 x 5300",
      !writing || fx::WritePng(TmpPath("rgba-budget.png"), 5300, 5300));
  add("colour JPEG at the bound", TmpPath("colour-bound.jpg"), "9459 x 9459",
      !writing || fx::WriteJpeg(TmpPath("colour-bound.jpg"), 9459, 9459));
  add("colour JPEG within the budget", TmpPath("colour-budget.jpg"), "7680 x 7680",
      !writing || fx::WriteJpeg(TmpPath("colour-budget.jpg"), 7680, 7680));
  add("grey JPEG at the bound", TmpPath("grey-bound.jpg"), "14351 x 6235",
      !writing || fx::WriteGreyJpeg(TmpPath("grey-bound.jpg"), 14351, 6235));
  add("LZW RGB TIFF at the bound", TmpPath("rgb-bound.tif"), "9459 x 9459",
      !writing || fx::WriteRgbTiff(TmpPath("rgb-bound.tif"), 9459, 9459));
  add("LZW RGB TIFF within the budget", TmpPath("rgb-budget.tif"), "6000 x 6000",
      !writing || fx::WriteRgbTiff(TmpPath("rgb-budget.tif"), 6000, 6000));
  add("G4 fax TIFF at the bound", TmpPath("fax-bound.tif"), "14351 x 6235",
      !writing || fx::WriteFaxTiff(TmpPath("fax-bound.tif"), 14351, 6235, 1));
  add("GIF at the bound", TmpPath("bound.gif"), "9459 x 9459", !writing || fx::WriteGif(TmpPath("bound.gif"), 9459, 9459, 1));
  add("GIF within the budget", TmpPath("budget.gif"), "3000 x 3000",
      !writing || fx::WriteGif(TmpPath("budget.gif"), 3000, 3000, 1));
  add("8-bit BMP at the bound (built-in reader)", TmpPath("grey-bound.bmp"), "14351 x 6235",
      !writing || WriteGreyBmp(TmpPath("grey-bound.bmp"), 14351, 6235));
  const std::string cgm = TmpPath("arrays.cgm");
  const bool cgmWritten = !writing || fx::WriteCgm(cgm, fx::CgmRunCodedCellArrays(100, 2000, 2000));
  std::vector<std::string> grey(6, TmpPath("grey-bound.jpg")), colour(6, TmpPath("colour-bound.jpg"));
  const std::string sheet = std::string(VM_SOURCE_DIR) + "/data/stylesheets/docbook41.ssh";
  const std::string catalog = TmpPath("catalog");
  if (writing) {
    std::ofstream(catalog) << "CATALOG \"" << VM_SOURCE_DIR << "/data/catalog/catalog\"\n"
                           << "CATALOG \"/usr/share/sgml/docbook/dtd/4.1/catalog\"\n";
    std::ofstream(TmpPath("grey.sgm")) << Article(grey);
    std::ofstream(TmpPath("colour.sgm")) << Article(colour);
    std::ofstream(TmpPath("none.sgm")) << Article({});
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  if (writer < 0 || waitpid(writer, &status, 0) != writer || !WIFEXITED(status)) {
    std::fprintf(stderr, "picture_budget_bench: the pictures could not be written\n");
    return 1;
  }

  std::printf("\nPictures (view: vmtool graphic --size 1000x800; png: vmtool picture --png at natural size)\n");
  for (const Picture& picture : pictures) {
    std::printf("%s, %s (%lld bytes)\n", picture.name.c_str(), picture.size.c_str(), bench::FileSize(picture.file));
    const Run view = RunCommand(vmtool + " graphic --size 1000x800 --png '" + TmpPath("view.png") + "' '" +
                                picture.file + "'");
    PrintRow("view", view, kDrawGoalMb, kDrawGoalSeconds, true);
    const Run png = RunCommand(vmtool + " picture --png '" + TmpPath("natural.png") + "' '" + picture.file + "'");
    PrintRow("png", png, kDrawGoalMb, kDrawGoalSeconds, true);
    std::fflush(stdout);
  }

  if (cgmWritten) {
    std::printf("\nCGM of 100 run-coded 2000 x 2000 cell arrays (%lld bytes)\n", bench::FileSize(cgm));
    PrintRow("view", RunCommand(vmtool + " graphic --size 1000x800 --png '" + TmpPath("view.png") + "' '" + cgm + "'"),
             kDrawGoalMb, 1e9, false);
    PrintRow("png", RunCommand(vmtool + " picture --png '" + TmpPath("natural.png") + "' '" + cgm + "'"), kDrawGoalMb,
             1e9, false);
  }

  std::printf("\nPrinting a DocBook article (vmtool print --pdf)\n");
  for (const auto& [what, file] : std::vector<std::pair<std::string, std::string>>{
           {"no pictures (reference)", "none.sgm"},
           {"six grey JPEGs at the bound", "grey.sgm"},
           {"six colour JPEGs at the bound", "colour.sgm"}}) {
    const Run run = RunCommand(vmtool + " print --catalog '" + catalog + "' --pdf '" + TmpPath("out.pdf") + "' '" +
                               TmpPath(file) + "' '" + sheet + "'");
    PrintRow(what + " (" + std::to_string(bench::FileSize(TmpPath("out.pdf"))) + " B PDF)", run, kPrintGoalMb, 1e9,
             false);
    std::fflush(stdout);
  }
  return 0;
}
