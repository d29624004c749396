// The print server's queues through libcups; the only file that includes its headers. Built as
// its own library, loaded by the layer on first use.
#include <cups/cups.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "print/PrinterSource.h"

namespace vm::print {

namespace {

// Hundredths of a millimetre to points.
int ToPoints(int hundredthsMm) { return static_cast<int>(hundredthsMm * 72.0 / 2540.0 + 0.5); }

class CupsSource : public PrinterSource {
 public:
  std::vector<Destination> Destinations() override {
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<Destination> found;
    for (int i = 0; i < count; ++i) {
      // Instances ("queue/instance") are option sets of a queue, not queues of their own.
      if (dests[i].instance) continue;
      found.push_back({dests[i].name, dests[i].is_default != 0});
    }
    cupsFreeDests(count, dests);
    return found;
  }

  std::vector<PaperSize> Papers(const std::string& queue) override {
    std::vector<PaperSize> papers;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest) return papers;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
      cups_size_t size;
      std::string first;
      if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size)) {
        first = size.media;
        papers.push_back(Keep(size));
      }
      int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
      for (int i = 0; i < count; ++i)
        if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &size) && first != size.media)
          papers.push_back(Keep(size));
      cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return papers;
  }

  bool Landscape(const std::string& queue) override {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest) return false;
    // IPP's orientation-requested: 4 landscape, 5 reverse landscape.
    const char* value = cupsGetOption("orientation-requested", dest->num_options, dest->options);
    const bool landscape = value && (std::string(value) == "4" || std::string(value) == "5");
    cupsFreeDests(1, dest);
    return landscape;
  }

  SubmitResult SubmitPdf(const std::string& queue, const std::string& title, const std::string& documentName,
                         const std::string& pdfPath) override {
    std::FILE* file = std::fopen(pdfPath.c_str(), "rb");
    if (!file) return {0, "cannot read " + pdfPath};
    // The names travel as IPP attributes: no text reaches a command line or a path.
    int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) {
      std::fclose(file);
      return {0, cupsLastErrorString()};
    }
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, documentName.c_str(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    char buffer[65536];
    size_t read;
    while (sent && (read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, read) == HTTP_STATUS_CONTINUE;
    std::fclose(file);
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) != IPP_STATUS_OK) sent = false;
    if (!sent) {
      std::string error = cupsLastErrorString();
      cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
      return {0, error};
    }
    return {job, {}};
  }

 private:
  // Paper names live as long as the source: PaperSize keeps a pointer (a deque never moves them).
  PaperSize Keep(const cups_size_t& size) {
    names_.emplace_back(size.media);
    return {names_.back().c_str(), ToPoints(size.width), ToPoints(size.length)};
  }
  std::deque<std::string> names_;
};

}  // namespace

}  // namespace vm::print

extern "C" __attribute__((visibility("default"))) vm::print::PrinterSource* VmPrintCupsSource() {
  static vm::print::CupsSource source;
  return &source;
}
