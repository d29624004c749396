// The engine-wide print settings and the print flag word.
#include "view/PrintSettings.h"

#include <cstdio>
#include <ctime>

namespace vm {

// Unpacks a print flag word into the settings and stamps them with the local date. PageOptions
// then copies them into the options for a job's pages. CurrentPrintSettings returns the same
// object on each call, so values left by one caller are what the next one finds.
void PrintSettings::TakeFlags(uint32_t flags) {
  pageNumberPos = static_cast<int>(flags & kPrintPageNumberMask);
  // Flags 0x2B give 3 from the low three bits for the page number and 5 from the next three for
  // the date.
  datePos = static_cast<int>((flags >> kPrintDateShift) & kPrintPageNumberMask);
  indentNavigators = (flags & kPrintNestedContents) != 0;
  topRule = (flags & kPrintTopRule) != 0;
  bottomRule = (flags & kPrintBottomRule) != 0;
  fitGraphics = (flags & kPrintFitGraphics) != 0;
  TakeDate();
}

void PrintSettings::TakeDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0.
  std::snprintf(text, sizeof text, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  dateText = text;
}

PrintPageOptions PrintSettings::PageOptions() const {
  PrintPageOptions options;
  // A position past the last names no field.
  options.pageNumberField = pageNumberPos < kPrintPositionCount ? pageNumberPos : 0;
  options.dateField = datePos < kPrintPositionCount ? datePos : 0;
  options.nestedContents = indentNavigators;
  options.topRule = topRule;
  options.bottomRule = bottomRule;
  options.date = dateText;
  return options;
}

PrintSettings& CurrentPrintSettings() {
  static PrintSettings settings;
  return settings;
}

}  // namespace vm
