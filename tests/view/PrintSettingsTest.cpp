// The print flag word read into the engine-wide settings, and the page options a job gets from
// them.
#include <gtest/gtest.h>

#include <string>

#include "view/PrintSettings.h"

namespace vm {
namespace {

TEST(PrintSettingsTest, FlagWords) {
  struct Case {
    uint32_t flags;
    // page number, date, indent, top, bottom, fit
    std::string settings;
    uint32_t displayMode;
  } cases[] = {
      {53, "5 6 0 0 0 0", 0},             // middle footer, right footer, nothing else
      {0x1000, "0 0 0 0 0 1", 0},         // pictures shrunk to the page
      {0x40 | 0x80 | 0x100, "0 0 1 1 1 0", 0},
      {0xC00 | 7 | (7 << 3), "7 7 0 0 0 0", 3},  // the display mode goes to the job
      {0xFFFF0200, "0 0 0 0 0 0", 0},     // other bits are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    PrintSettings settings;
    settings.TakeFlags(c.flags);
    std::string read;
    for (int value : {settings.pageNumberPos, settings.datePos, int(settings.indentNavigators), int(settings.topRule),
                      int(settings.bottomRule), int(settings.fitGraphics)})
      read += (read.empty() ? "" : " ") + std::to_string(value);
    EXPECT_EQ(read, c.settings);
    EXPECT_EQ(PrintDisplayMode(c.flags), c.displayMode);
    EXPECT_EQ(settings.dateText.size(), 10u);
  }
}

TEST(PrintSettingsTest, PageOptionsFollowTheSettings) {
  PrintSettings settings;
  EXPECT_EQ(settings.pageNumberPos, 5);  // a fresh library prints the page number mid-footer
  settings.TakeFlags(53 | 0x40 | 0x100);
  PrintPageOptions options = settings.PageOptions();
  EXPECT_EQ(options.pageNumberField, 5);
  EXPECT_EQ(options.dateField, 6);
  EXPECT_TRUE(options.nestedContents);
  EXPECT_FALSE(options.topRule);
  EXPECT_TRUE(options.bottomRule);
  EXPECT_EQ(options.date, settings.dateText);
  // Position 7 is no place on the page.
  settings.TakeFlags(7);
  EXPECT_EQ(settings.PageOptions().pageNumberField, 0);
}

}  // namespace
}  // namespace vm
