// Choosing and naming the engine's printer through the exports: a usable text selects (or adds)
// that printer, an unusable one changes nothing, and the name is copied to the host's buffer
// however long it is, cut to the buffer's size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NoPrintQueues.h"
#include "api/Vellumat.h"
#include "print/PrinterSource.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

std::string Name() {
  char buffer[1024] = "untouched";
  return VmGetPrinterName(buffer, sizeof buffer) ? buffer : "(null)";
}

TEST(PrinterExportsTest, SelectAndNameThePrinter) {
  std::unique_ptr<print::PrinterSource> previous = print::ReplaceSource(std::make_unique<test::NoPrintQueues>());
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  const std::string longPort = "/prints/" + std::string(300, 'p') + ".pdf";
  struct Case {
    const char* text;
    std::string name;
  } cases[] = {
      {"Laser,hpdrv,LPT1:", "Laser,hpdrv,LPT1:"},
      {"Laser,hpdrv", "Laser,hpdrv,LPT1:"},  // no second comma: nothing changes
      {",hpdrv,LPT1:", "Laser,hpdrv,LPT1:"},
      {"PDF file,vmpdf,/some/file.pdf", "PDF file,vmpdf,/some/file.pdf"},
      {"Laser,hpdrv,LPT1:", "Laser,hpdrv,LPT1:"},  // found again, not added twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VmSelectPrinter(c.text), 1);
    EXPECT_EQ(Name(), c.name);
  }
  EXPECT_EQ(VmSelectPrinter(("PDF file,vmpdf," + longPort).c_str()), 1);
  EXPECT_EQ(Name(), "PDF file,vmpdf," + longPort);

  EXPECT_EQ(VmSelectPrinter("Laser,hpdrv,LPT1:"), 1);
  char small[6] = "xxxxx";
  EXPECT_EQ(VmGetPrinterName(small, sizeof small), small);
  EXPECT_STREQ(small, "Laser");
  EXPECT_EQ(VmGetPrinterName(nullptr, 100), nullptr);
  EXPECT_EQ(VmGetPrinterName(small, 0), nullptr);
  EXPECT_STREQ(small, "Laser");
  engine.Stop();
  print::ReplaceSource(std::move(previous));
}

}  // namespace
}  // namespace vm
