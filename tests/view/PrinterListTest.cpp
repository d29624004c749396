// The printer list over a test WIN.INI and a fake print server: which entries it lists, which is
// current, what SelectPrinter does with listed, new and malformed texts, and the DCs of the PDF
// printer and of a queue (the finished file handed to the server, then removed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "print/PrinterSource.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "view/PrinterList.h"

namespace vm {
namespace {

// Queues as told, and every submitted job with the first bytes of its file.
class FakeServer : public print::PrinterSource {
 public:
  struct Job {
    std::string queue, title, documentName, head;
  };
  std::vector<print::Destination> queues;
  std::vector<Job> jobs;
  bool refuse = false;

  std::vector<print::Destination> Destinations() override { return queues; }
  // The queue's default media first, then what else it takes.
  std::vector<print::PaperSize> Papers(const std::string&) override {
    return {{"Letter", 612, 792}, {"A4", 595, 842}};
  }
  bool Landscape(const std::string&) override { return landscape; }
  bool landscape = false;
  print::SubmitResult SubmitPdf(const std::string& queue, const std::string& title, const std::string& documentName,
                                const std::string& path) override {
    if (refuse) return {0, "refused"};
    jobs.push_back({queue, title, documentName, test::ReadWholeFile(path).substr(0, 5)});
    return {static_cast<int>(jobs.size()), {}};
  }
};

class PrinterListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto server = std::make_unique<FakeServer>();
    server_ = server.get();
    previous_ = print::ReplaceSource(std::move(server));
  }
  void TearDown() override { print::ReplaceSource(std::move(previous_)); }

  std::string Labels(const PrinterList& list) {
    std::string text;
    for (const auto& entry : list.Entries())
      text += (entry.get() == list.Current() ? "*" : "") + entry->Label() + "|";
    return text;
  }
  // A one-page document on the DC; EndDoc's answer.
  static int PrintOnePage(gdi::HDC dc) {
    if (gdi::StartDoc(dc, "Field notes") <= 0 || gdi::StartPage(dc) <= 0) return -1;
    gdi::EndPage(dc);
    return gdi::EndDoc(dc);
  }

  test::ScratchDir scratch_;
  test::EnvOverride winIni_{"VELLUMAT_WIN_INI", scratch_ / "win.ini"};
  test::EnvOverride home_{"HOME", scratch_.Path()};
  test::EnvOverride tmp_{"TMPDIR", scratch_.Path()};
  FakeServer* server_ = nullptr;
  std::unique_ptr<print::PrinterSource> previous_;
};

TEST_F(PrinterListTest, ListsProfileEntriesThenQueuesThenThePdfPrinter) {
  const std::string devices =
      "[devices]\nLaser=hpdrv,LPT1:,FILE:\nPlain=plaindrv\noffice=cups,office\n";
  const std::string pdf = "PDF file on " + scratch_.Path() + "/vellumat.pdf|";
  struct Case {
    const char* name;
    std::string windows;
    std::vector<print::Destination> queues;
    std::string labels;
  } cases[] = {
      {"no [windows], no server: the first entry", "", {},
       "*Laser on LPT1:|Laser on FILE:|Plain on |office on office|" + pdf},
      {"[windows] names a listed port", "[windows]\ndevice=Laser,hpdrv,FILE:\n", {},
       "Laser on LPT1:|*Laser on FILE:|Plain on |office on office|" + pdf},
      {"a malformed [windows] leaves the first", "[windows]\ndevice=Laser,hpdrv\n", {{"lab", true}},
       "*Laser on LPT1:|Laser on FILE:|Plain on |office on office|lab on lab|" + pdf},
      {"no [windows]: the server's default; a queue named in [devices] is not listed twice", "",
       {{"office", false}, {"lab", true}},
       "Laser on LPT1:|Laser on FILE:|Plain on |office on office|*lab on lab|" + pdf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_.WriteFile("win.ini", devices + c.windows);
    server_->queues = c.queues;
    PrinterList list;
    EXPECT_EQ(Labels(list), c.labels);
  }
}

TEST_F(PrinterListTest, SelectPrinter) {
  scratch_.WriteFile("win.ini", "[devices]\nLaser=hpdrv,LPT1:,FILE:\n");
  const std::string pdf = "PDF file on " + scratch_.Path() + "/vellumat.pdf|";
  struct Case {
    const char* text;
    std::string labels;
  } cases[] = {
      {"Laser,hpdrv,FILE:", "Laser on LPT1:|*Laser on FILE:|" + pdf},
      {"Laser,hpdrv", "*Laser on LPT1:|Laser on FILE:|" + pdf},
      {",hpdrv,FILE:", "*Laser on LPT1:|Laser on FILE:|" + pdf},
      {"Laser,,FILE:", "*Laser on LPT1:|Laser on FILE:|" + pdf},
      {"Laser,otherdrv,FILE:", "Laser on LPT1:|Laser on FILE:|" + pdf + "*Laser on FILE:|"},
      {"PDF file,vmpdf,/some/file.pdf", "Laser on LPT1:|Laser on FILE:|" + pdf + "*PDF file on /some/file.pdf|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PrinterList list;
    list.SelectPrinter(c.text);
    EXPECT_EQ(Labels(list), c.labels);
  }
  // Selecting an appended entry again finds it rather than adding another.
  PrinterList list;
  list.SelectPrinter("New,drv,COM1:");
  list.SelectPrinter("Laser,hpdrv,LPT1:");
  list.SelectPrinter("New,drv,COM1:");
  EXPECT_EQ(Labels(list), "Laser on LPT1:|Laser on FILE:|" + pdf + "*New on COM1:|");
}

TEST_F(PrinterListTest, ThePdfPrinterWritesItsPortsFile) {
  scratch_.WriteFile("win.ini", "");
  PrinterList list;
  list.SelectPrinter(("PDF file,vmpdf," + (scratch_ / "out.pdf")).c_str());
  gdi::HDC dc = list.CreateDC();
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(PrintOnePage(dc), 1);
  gdi::DeleteDC(dc);
  EXPECT_EQ(test::ReadWholeFile(scratch_ / "out.pdf").substr(0, 5), "%PDF-");
  EXPECT_TRUE(server_->jobs.empty());
}

TEST_F(PrinterListTest, AQueueGetsTheFinishedFileWhichIsThenRemoved) {
  scratch_.WriteFile("win.ini", "");
  // A queue's name is never part of a path: the job file's name is the engine's own.
  server_->queues = {{"../../office", true}};
  PrinterList list;
  ASSERT_EQ(list.Current()->Label(), "../../office on ../../office");
  gdi::HDC dc = list.CreateDC();
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(PrintOnePage(dc), 1);
  gdi::DeleteDC(dc);
  ASSERT_EQ(server_->jobs.size(), 1u);
  EXPECT_EQ(server_->jobs[0].queue, "../../office");
  EXPECT_EQ(server_->jobs[0].title, "Field notes");
  EXPECT_EQ(server_->jobs[0].documentName, "SGML Document");
  EXPECT_EQ(server_->jobs[0].head, "%PDF-");
  EXPECT_EQ(scratch_.List(), std::vector<std::string>{"win.ini"});

  // A refused job fails EndDoc, and an aborted one submits nothing; neither leaves a file.
  server_->refuse = true;
  dc = list.CreateDC();
  EXPECT_LE(PrintOnePage(dc), 0);
  gdi::DeleteDC(dc);
  server_->refuse = false;
  dc = list.CreateDC();
  ASSERT_GT(gdi::StartDoc(dc, "Field notes"), 0);
  gdi::AbortDoc(dc);
  gdi::DeleteDC(dc);
  EXPECT_EQ(server_->jobs.size(), 1u);
  EXPECT_EQ(scratch_.List(), std::vector<std::string>{"win.ini"});
}

// Without a choice the paper is the printer's own: a queue's default media and orientation from the
// print server; for the PDF printer the system's (libpaper's file, else the locale's, else A4).
TEST_F(PrinterListTest, ThePaperFollowsThePrinter) {
  scratch_.WriteFile("win.ini", "");
  scratch_.WriteFile("papersize", "# the site's paper\n  letter\n");
  test::EnvOverride size("PAPERSIZE", nullptr);
  test::EnvOverride conf("PAPERCONF", scratch_ / "papersize");
  server_->queues = {{"office", true}};
  server_->landscape = true;
  struct Case {
    std::string printer;
    int horz;
    int vert;
  } cases[] = {
      {"office,cups,office", 6600, 5100},                          // Letter across, the queue's
      {"PDF file,vmpdf," + (scratch_ / "out.pdf"), 5100, 6600},  // Letter, the system's
  };
  for (const Case& c : cases) {
    PrinterList list;
    list.SelectPrinter(c.printer.c_str());
    gdi::HDC dc = list.CreateDC();
    ASSERT_NE(dc, 0u) << c.printer;
    EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::kHorzRes), c.horz) << c.printer;
    EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::kVertRes), c.vert) << c.printer;
    gdi::AbortDoc(dc);
    gdi::DeleteDC(dc);
  }
  // Without libpaper's word the locale's paper holds (A4 in the C locale).
  test::EnvOverride none("PAPERCONF", scratch_ / "missing");
  test::EnvOverride locale("LC_ALL", "C");
  EXPECT_STREQ(print::SystemPaper().name, "A4");
}

// vmtool printers with no print server to ask (CUPS_SERVER names a socket that does not exist).
TEST(PrintersCommandTest, ListsThePrintersTheCurrentOneMarked) {
  test::ScratchDir scratch;
  scratch.WriteFile("win.ini", "[devices]\nLaser=hpdrv,LPT1:,FILE:\n[windows]\ndevice=Laser,hpdrv,FILE:\n");
  const std::string listing = scratch / "printers.txt";
  ASSERT_EQ(std::system(("VELLUMAT_WIN_INI='" + (scratch / "win.ini") + "' HOME='" + scratch.Path() + "' CUPS_SERVER='" +
                         (scratch / "no-server") + "' " + VM_BIN_DIR + "/vmtool printers > '" + listing + "'")
                            .c_str()),
            0);
  EXPECT_EQ(test::ReadWholeFile(listing), " Laser on LPT1:\n*Laser on FILE:\n PDF file on " + scratch.Path() +
                                              "/vellumat.pdf\ncurrent Laser,hpdrv,FILE:\n");
}

}  // namespace
}  // namespace vm
