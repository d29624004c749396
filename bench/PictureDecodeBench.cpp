// picture_decode_bench: decoding large pictures through the imaging library's IMG_ functions,
// against PIL (python3-pil) on the same files in the same run; and importing a large CGM file.
//
// Set-up (not timed): written to $TMPDIR (else /tmp) by the sample writers: a 5000 x 7000 fax
// page in CCITT group 4, a 4000 x 3000 JPEG and PNG, a 400 x 300 GIF of 100 frames, and a CGM
// file of 50,000 polylines. Each picture is decoded in five rounds, ours then PIL's alternately,
// on one processor, in CPU time; medians are compared:
//   ours   IMG_decompress_bitmap_fd then IMG_delete_bitmap (every frame, each asked by its
//          number as the engine's animation asks, for the GIF)
//   PIL    Image.open(f).load() (every frame through seek for the GIF), timed inside Python
// The fax page's peak memory is the rise of this process's peak resident size over its first
// decode (the peak is reset through /proc/self/clear_refs first), against its 1-bit size.
// CGM has no peer: ImportGR's time is printed beside its goal.
// Wide pens are set against thin ones drawing the same thing, in the same run, each a whole
// paint (a fresh white bitmap, then the drawing): a line 20 pixels wide along a 32767 x 100
// bitmap (a long placeable WMF's stroke at its natural size), and 200 diagonal CGM lines 5 times
// the nominal width played 16 times enlarged (a graphic view's zoom 4096) into an 800 x 600
// bitmap; each wide paint within twice its thin one's time.
// The summary prints each ratio beside its goal (first estimates), marked met or not. The exit
// status is 0 either way; without PIL its column says so.
//
// usage: picture_decode_bench
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CgmFixtures.h"
#include "ChildProcess.h"
#include "RasterFixtures.h"
#include "cgm/CgmFilterApi.h"
#include "gdi/Gdi.h"
#include "imaging/ImagingApi.h"

namespace {

constexpr int kRounds = 5;
constexpr int kGifFrames = 100;
constexpr int kCgmElements = 50000;
constexpr double kCgmGoalMs = 200;

std::string TmpPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

double CpuNow() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// One decode of the page of the file through the library; false when it read nothing.
bool DecodePage(const std::string& path, int page) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const int32_t image = IMG_decompress_bitmap_fd(fd, 0, page);
  close(fd);
  if (image < 0) return false;
  IMG_delete_bitmap(image);
  return true;
}

// The kilobytes of a /proc/self/status line ("VmHWM:", "VmRSS:").
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
  return -1;
}

// The rise of the peak resident size over the call, in kilobytes; -1 when it cannot be told.
long PeakRiseKb(const std::function<void()>& call) {
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    if (!clear) return -1;
  }
  const long before = StatusKb("VmRSS:");
  call();
  const long peak = StatusKb("VmHWM:");
  return before < 0 || peak < 0 ? -1 : peak - before;
}

// PIL's CPU seconds for one load of the file (every frame when `frames`), or a negative value
// when Python or PIL could not run.
double PilSeconds(const std::string& path, bool frames) {
  static const char kScript[] =
      "import sys, time\n"
      "from PIL import Image\n"
      "start = time.process_time()\n"
      "im = Image.open(sys.argv[1])\n"
      "im.load()\n"
      "if sys.argv[2] == 'frames':\n"
      "    for i in range(1, im.n_frames):\n"
      "        im.seek(i)\n"
      "        im.load()\n"
      "print(time.process_time() - start)\n";
  // Debian's python3-pil belongs to the system's Python, which another python3 on PATH may hide.
  static const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const std::string out = TmpPath("vm-picture-bench-pil.txt");
  const bench::ChildResult result = bench::Spawn({python, "-c", kScript, path, frames ? "frames" : "one"}, out);
  if (!result.ran || result.status != 0) return -1;
  std::ifstream in(out);
  double seconds = -1;
  in >> seconds;
  return in ? seconds : -1;
}

struct Row {
  std::string name;
  double goal;  // PIL's time over ours at least this
  std::string path;
  bool frames;
  double oursMs = 0;
  double pilMs = -1;
};

void Measure(Row& row) {
  std::vector<double> ours, pil;
  for (int round = 0; round < kRounds; ++round) {
    const double start = CpuNow();
    const int pages = row.frames ? kGifFrames : 1;
    for (int page = 0; page < pages; ++page)
      if (!DecodePage(row.path, page)) {
        std::fprintf(stderr, "picture_decode_bench: cannot decode page %d of %s\n", page, row.path.c_str());
        std::exit(1);
      }
    ours.push_back(CpuNow() - start);
    const double theirs = PilSeconds(row.path, row.frames);
    if (theirs >= 0) pil.push_back(theirs);
  }
  row.oursMs = Median(ours) * 1000;
  row.pilMs = pil.empty() ? -1 : Median(pil) * 1000;
}

double CgmImportMs(const std::string& path) {
  void* block = nullptr;
  int32_t flags = 0;
  GetFilterInfo(1, "bench", &block, &flags);
  std::array<uint8_t, kCgmFileRecordBytes> record{};
  if (path.size() >= kCgmFileRecordBytes - kCgmFileRecordPath) return -1;
  std::memcpy(record.data() + kCgmFileRecordPath, path.data(), path.size());
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    CgmImportResult result{};
    const double start = CpuNow();
    if (ImportGR(0, record.data(), &result, block) != 0) return -1;
    times.push_back(CpuNow() - start);
    vm::gdi::DeleteMetaFile(result.metafile);
  }
  return Median(times) * 1000;
}

// The CPU seconds of one paint: a fresh white bitmap of the size, then `draw` on it.
double PaintSeconds(int width, int height, const std::function<void(vm::gdi::HDC)>& draw) {
  namespace gdi = vm::gdi;
  const double start = CpuNow();
  const gdi::HDC dc = gdi::CreateCompatibleDC(0);
  const gdi::HBITMAP bitmap = gdi::CreateBitmapFromPixels(
      width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFFFFFF));
  const gdi::HGDIOBJ old = gdi::SelectObject(dc, bitmap);
  draw(dc);
  const double seconds = CpuNow() - start;
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(bitmap);
  gdi::DeleteDC(dc);
  return seconds;
}

struct WideRow {
  const char* name;
  double wideMs = -1, thinMs = -1;
};

// The median paints of the wide and the thin drawing, in alternate rounds.
void MeasurePaints(WideRow& row, int width, int height, const std::function<void(vm::gdi::HDC)>& wide,
                   const std::function<void(vm::gdi::HDC)>& thin) {
  std::vector<double> wides, thins;
  for (int round = 0; round < kRounds; ++round) {
    wides.push_back(PaintSeconds(width, height, wide));
    thins.push_back(PaintSeconds(width, height, thin));
  }
  row.wideMs = Median(wides) * 1000;
  row.thinMs = Median(thins) * 1000;
}

std::function<void(vm::gdi::HDC)> LongLine(int penWidth) {
  namespace gdi = vm::gdi;
  return [penWidth](gdi::HDC dc) {
    const gdi::HPEN pen = gdi::CreatePen(gdi::kPsSolid, penWidth, gdi::RGB(0, 0, 0));
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
    gdi::MoveToEx(dc, 0, 40, nullptr);
    gdi::LineTo(dc, 32766, 60);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(pen);
  };
}

// The drawing's metafile, imported; 0 when the import fails.
vm::gdi::HMETAFILE ImportCgm(const std::string& path) {
  void* block = nullptr;
  int32_t flags = 0;
  GetFilterInfo(1, "bench", &block, &flags);
  std::array<uint8_t, kCgmFileRecordBytes> record{};
  if (path.size() >= kCgmFileRecordBytes - kCgmFileRecordPath) return 0;
  std::memcpy(record.data() + kCgmFileRecordPath, path.data(), path.size());
  CgmImportResult result{};
  if (ImportGR(0, record.data(), &result, block) != 0) return 0;
  return result.metafile;
}

// The metafile played as a graphic view at zoom 4096 shows its drawing: 16 times its
// 1000 x 600 size, scrolled to the middle.
std::function<void(vm::gdi::HDC)> ZoomedPlay(vm::gdi::HMETAFILE metafile) {
  namespace gdi = vm::gdi;
  return [metafile](gdi::HDC dc) {
    gdi::SaveDC(dc);
    gdi::SetMapMode(dc, gdi::kMmAnisotropic);
    gdi::SetViewportExtEx(dc, 16000, 9600, nullptr);
    gdi::SetViewportOrgEx(dc, -7600, -4500, nullptr);
    gdi::PlayMetaFile(dc, metafile);
    gdi::RestoreDC(dc, -1);
  };
}

}  // namespace

int main() {
  namespace fx = vm::fixtures;
  if (!bench::PinToOneProcessor()) std::fprintf(stderr, "picture_decode_bench: not pinned to one processor\n");
  const std::string fax = TmpPath("vm-picture-bench-fax.tif"), jpeg = TmpPath("vm-picture-bench.jpg"),
                    png = TmpPath("vm-picture-bench.png"), gif = TmpPath("vm-picture-bench.gif"),
                    cgm = TmpPath("vm-picture-bench.cgm");
  const std::string thickCgm = TmpPath("vm-picture-bench-thick.cgm"), thinCgm = TmpPath("vm-picture-bench-thin.cgm");
  if (!fx::WriteFaxTiff(fax, 5000, 7000, 1) || !fx::WriteJpeg(jpeg, 4000, 3000) || !fx::WritePng(png, 4000, 3000) ||
      !fx::WriteGif(gif, 400, 300, kGifFrames) || !fx::WriteCgm(cgm, fx::CgmManyLines(kCgmElements)) ||
      !fx::WriteCgm(thickCgm, fx::CgmDiagonalLines(200, 5)) || !fx::WriteCgm(thinCgm, fx::CgmDiagonalLines(200, 1))) {
    std::fprintf(stderr, "picture_decode_bench: cannot write the pictures to %s\n", TmpPath("").c_str());
    return 1;
  }

  std::vector<Row> rows = {{"G4 fax 5000 x 7000", 3, fax, false},
                           {"JPEG 4000 x 3000", 1.2, jpeg, false},
                           {"PNG 4000 x 3000", 1.2, png, false},
                           {"GIF 100 frames 400 x 300", 2, gif, true}};
  // First, before freed decodes leave the allocator's heap resident.
  const long peakKb = PeakRiseKb([&] { DecodePage(fax, 0); });
  for (Row& row : rows) Measure(row);
  const double oneBitKb = 5000.0 / 8 * 7000 / 1024;
  const double cgmMs = CgmImportMs(cgm);
  WideRow wideRows[] = {{"line 20 wide, 32767 x 100"}, {"CGM 200 lines x5, zoom 16"}};
  MeasurePaints(wideRows[0], 32767, 100, LongLine(20), LongLine(1));
  const vm::gdi::HMETAFILE thick = ImportCgm(thickCgm), thin = ImportCgm(thinCgm);
  if (thick && thin) MeasurePaints(wideRows[1], 800, 600, ZoomedPlay(thick), ZoomedPlay(thin));
  for (vm::gdi::HMETAFILE metafile : {thick, thin})
    if (metafile) vm::gdi::DeleteMetaFile(metafile);

  std::printf("%-26s %10s %10s %8s %8s\n", "picture (median CPU ms)", "ours", "PIL", "ratio", "goal");
  for (const Row& row : rows) {
    if (row.pilMs < 0) {
      std::printf("%-26s %10.1f %10s %8s %7.1fx  no PIL (python3-pil)\n", row.name.c_str(), row.oursMs, "-", "-",
                  row.goal);
      continue;
    }
    const double ratio = row.oursMs > 0 ? row.pilMs / row.oursMs : 0;
    std::printf("%-26s %10.1f %10.1f %7.2fx %7.1fx  %s\n", row.name.c_str(), row.oursMs, row.pilMs, ratio, row.goal,
                ratio >= row.goal ? "met" : "not met");
  }
  if (peakKb >= 0) {
    const double memoryRatio = peakKb / oneBitKb;
    std::printf("%-26s %8ld KB beside %.0f KB at 1 bit: %.2fx, goal at most 2x  %s\n", "G4 fax peak memory", peakKb,
                oneBitKb, memoryRatio, memoryRatio <= 2 ? "met" : "not met");
  } else {
    std::printf("%-26s cannot be measured here\n", "G4 fax peak memory");
  }
  if (cgmMs >= 0)
    std::printf("%-26s %10.1f %10s %8s %6.0fms  %s\n", "CGM 50000 polylines", cgmMs, "(no peer)", "-", kCgmGoalMs,
                cgmMs <= kCgmGoalMs ? "met" : "not met");
  else
    std::printf("%-26s import failed\n", "CGM 50000 polylines");
  std::printf("%-26s %10s %10s %8s %8s\n", "wide pen (median CPU ms)", "wide", "thin", "ratio", "goal");
  for (const WideRow& row : wideRows) {
    if (row.wideMs < 0 || row.thinMs < 0) {
      std::printf("%-26s import failed\n", row.name);
      continue;
    }
    const double ratio = row.thinMs > 0 ? row.wideMs / row.thinMs : 0;
    std::printf("%-26s %10.1f %10.1f %7.2fx %6.0fx max  %s\n", row.name, row.wideMs, row.thinMs, ratio, 2.0,
                ratio <= 2 ? "met" : "not met");
  }
  return 0;
}
