// The engine-wide print settings: where the page number and the date go on a page, whether
// contents entries are indented, the rules, pictures shrunk to the page, and the date printed.
// Every job built from a print flag word and every print dialog sets them; they last as long as
// the library (an engine stop keeps them), so the dialog opens as it was left.
#pragma once

#include <cstdint>
#include <string>

#include "layout/PrintJob.h"

namespace vm {

// Positions of the page number and the date (the print dialog lists them in this order): 0 none,
// 1-3 left, middle and right header, 4-6 left, middle and right footer.
inline constexpr int kPrintPositionCount = 7;

struct PrintSettings {
  int pageNumberPos = 5;
  int datePos = 0;
  bool indentNavigators = true;
  bool topRule = false;
  bool bottomRule = false;
  bool fitGraphics = false;
  std::string dateText;  // "%d-%02d-%02d" of the local date when the job was built

  // The flag word of the print calls: bits 0-2 the page number's position, 3-5 the date's, 0x40
  // indented contents, 0x80 and 0x100 the rules, 0x1000 pictures shrunk to the page; the display
  // mode (bits 10-11) goes to the job, and other bits are ignored. Also takes today's date.
  void TakeFlags(uint32_t flags);
  // Today's local date into dateText.
  void TakeDate();
  // What the print job's pages show.
  PrintPageOptions PageOptions() const;
};

// The display mode a print flag word hands to its job.
inline uint32_t PrintDisplayMode(uint32_t flags) { return (flags >> 10) & 0x3; }

PrintSettings& CurrentPrintSettings();

}  // namespace vm
