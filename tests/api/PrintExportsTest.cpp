// Printing through the exports: a document printed on the PDF printer in one call (the progress
// box's phases and pages as the headless back end recorded them, Cancel from the dialog script, a
// printer that cannot be made or started, a print asked for while one runs), and paged jobs a
// host drives on its own DCs (the page count, stepping, a page drawn on a memory DC as the PDF
// shows it, values that name no job), and figures printed as the pictures they are.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "NoPrintQueues.h"
#include "RasterFixtures.h"
#include "ManualFixture.h"
#include "dlg/DialogScript.h"
#include "gdi/Gdi.h"
#include "print/PrinterSource.h"
#include "support/FixedFontGuard.h"
#include "sys/Resource.h"
#include "wnd/Window.h"
#include "api/PrintJobs.h"
#include "layout/PrintLayoutDepth.h"
#include "view/PrintDevice.h"
#include "view/PrintDocView.h"
#include "view/PrintLoop.h"
#include "support/CommandOutput.h"

namespace vm {
namespace {

constexpr unsigned kPrintAgain = 0x8001;

int RunCommand(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

// The files of a folder, names only.
std::vector<std::string> FolderFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// A 24-bit BMP of one colour (0xRRGGBB), rows padded to four bytes.
std::string SolidBmp(int width, int height, uint32_t rgb) {
  const int row = (width * 3 + 3) / 4 * 4;
  const uint32_t size = 54 + static_cast<uint32_t>(row * height);
  std::string bytes(size, '\0');
  auto put = [&bytes](size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(54 + static_cast<size_t>(y * row + x * 3), rgb, 3);
  return bytes;
}

class PrintExportsTest : public test::ManualFixture {
 protected:
  void SetUp() override {
    previous_ = print::ReplaceSource(std::make_unique<test::NoPrintQueues>());
    test::ManualFixture::SetUp();
    out_ = Home() + "out/";
    std::filesystem::create_directory(out_);
    doc_ = LoadManual();
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    engine_.Stop();
    print::ReplaceSource(std::move(previous_));
  }

  void SelectPdf(const std::string& path) {
    EXPECT_EQ(VmSelectPrinter(("PDF file,vmpdf," + path).c_str()), 1);
  }
  // Prints "Before &NAME; after", NAME a data entity of the notation on the file of Home(), to
  // out_/NAME.pdf; answers the PDF's path, empty when the document did not load or print.
  std::string PrintFigureDocument(const std::string& name, const std::string& file,
                                  const std::string& notation) {
    std::ofstream(Home() + name + ".sgm")
        << "<!DOCTYPE FIGDOC [\n<!ELEMENT FIGDOC - - (#PCDATA)>\n<!NOTATION " << notation
        << " SYSTEM>\n<!ENTITY " << name << " SYSTEM \"" << file << "\" NDATA " << notation
        << ">\n]>\n<FIGDOC>Before &" << name << "; after</FIGDOC>\n";
    VmWord doc = VmLoadDoc((Home() + name + ".sgm").c_str(), nullptr, 0, nullptr, 0);
    if (!doc) return "";
    const std::string pdf = out_ + name + ".pdf";
    SelectPdf(pdf);
    dlg::DialogScript script;
    const VmWord printed = VmPrintDoc(doc, 0, 0, 0, 0);
    VmUnloadDoc(doc);
    return printed == 1 ? pdf : "";
  }
  // The PDF's first page at 50 dpi without smoothing; none when it cannot be rendered.
  std::unique_ptr<sys::Bitmap> FirstPage(const std::string& pdf, const std::string& name) {
    if (RunCommand("pdftoppm -r 50 -aa no -aaVector no -png '" + pdf + "' '" + out_ + name + "'") != 0)
      return nullptr;
    std::string bytes = test::ReadWholeFile(out_ + name + "-1.png");
    return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }
  std::vector<int> MessageNumbers() const {
    std::vector<int> numbers;
    for (const test::RecordedMessage& message : engine_.Messages()) numbers.push_back(message.number);
    return numbers;
  }

  std::unique_ptr<print::PrinterSource> previous_;
  std::string out_;
  VmWord doc_ = 0;
};

// The manual with its sheet and contents pages comes out with as many pages as vmtool prints, and
// the box shows the counting pass before the printing one.
TEST_F(PrintExportsTest, PrintDocWritesThePagesWithProgress) {
  const std::string pdf = out_ + "manual.pdf";
  SelectPdf(pdf);
  dlg::DialogScript script;
  EXPECT_EQ(VmPrintDoc(doc_, 0, 0, 1, 53), 1);
  EXPECT_TRUE(script.Failures().empty());
  EXPECT_TRUE(MessageNumbers().empty());
  const int pages = test::PdfPageCount(pdf);
  ASSERT_GT(pages, 2);

  const std::string listing = out_ + "vmtool.txt";
  ASSERT_EQ(RunCommand(std::string(VM_BIN_DIR) + "/vmtool print --catalog '" + Home() + "catalog' --nav '" + Home() +
                       "manual.nav' --flags 53 --pdf '" + out_ + "vmtool.pdf' '" + Home() + "manual.sgm' '" + Home() +
                       "manual.ssh' > '" + listing + "'"),
            0);
  EXPECT_NE(test::ReadWholeFile(listing).find("pages " + std::to_string(pages) + "\n"), std::string::npos);

  // The box as it opened, then the counting pass (the contents page I, then pages 1 to 4), then
  // the printing one.
  const std::vector<std::string> expected = {
      "DlgPrnAbort 101 Brake service", "DlgPrnAbort 102 on the PDF file Printer",
      "DlgPrnAbort 103 connected to " + pdf, "DlgPrnAbort 104 Text", "DlgPrnAbort 105 0", "DlgPrnAbort 2 Cancel",
      "DlgPrnAbort 104 Preprocessing Pages", "DlgPrnAbort 105 ", "DlgPrnAbort 105 1", "DlgPrnAbort 105 2",
      "DlgPrnAbort 105 3", "DlgPrnAbort 105 4", "DlgPrnAbort 104 Printing", "DlgPrnAbort 105 I",
      "DlgPrnAbort 105 1", "DlgPrnAbort 105 2", "DlgPrnAbort 105 3", "DlgPrnAbort 105 4"};
  EXPECT_EQ(script.Seen(), expected);
  EXPECT_EQ(pages, 5);
}

// Cancel pressed while page 2 starts: no new file, the old one of that name as it was, no message.
TEST_F(PrintExportsTest, CancelLeavesTheOldFile) {
  const std::string pdf = out_ + "kept.pdf";
  { std::FILE* old = std::fopen(pdf.c_str(), "w"); std::fputs("old", old); std::fclose(old); }
  SelectPdf(pdf);
  dlg::DialogScript script;
  for (const char* line : {"DlgPrnAbort wait 105 2", "DlgPrnAbort click 2"}) script.Queue(*dlg::ParseDialogAction(line, nullptr));
  EXPECT_EQ(VmPrintDoc(doc_, 0, 0, 0, 0), 1);
  EXPECT_EQ(script.Left(), 0u);
  EXPECT_TRUE(script.Failures().empty());
  EXPECT_EQ(test::ReadWholeFile(pdf), "old");
  EXPECT_EQ(FolderFiles(out_), std::vector<std::string>{"kept.pdf"});
  EXPECT_TRUE(MessageNumbers().empty());
}

// No printer DC (its folder is missing): message 41, still 1. A DC whose document cannot start (its
// folder went after the DC was made): the loop shows message 42. No document: 0 and nothing shown.
TEST_F(PrintExportsTest, PrintersThatFail) {
  SelectPdf(out_ + "missing/out.pdf");
  EXPECT_EQ(VmPrintDoc(doc_, 0, 0, 0, 0), 1);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{kMsgCantCreatePrinterDc});
  engine_.ClearRecords();
  EXPECT_EQ(VmPrintDoc(0, 0, 0, 0, 0), 0);
  EXPECT_EQ(VmBeginPrintJob(doc_ + 1000, 0, 0, 0, 0, 0, 600, 600, 4960, 7016, nullptr), 0u);
  EXPECT_TRUE(MessageNumbers().empty());

  std::filesystem::create_directory(out_ + "gone");
  gdi::HDC dc = gdi::CreatePdfDC((out_ + "gone/out.pdf").c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  std::filesystem::remove_all(out_ + "gone");
  auto* device = new PrintDevice(gdi::GetDeviceCaps(dc, gdi::kHorzRes), gdi::GetDeviceCaps(dc, gdi::kVertRes), 600, 600);
  auto* view = new PrintDocView(device, BuildPrintJob(doc_, 0, 0, 0, 0), false);
  dlg::DialogScript script;
  EXPECT_LE(PrintDocViewPages(*view, CurrentPrintRun(0), dc), 0);
  device->Destroy();
  gdi::DeleteDC(dc);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{kMsgUnableToPrint});
  EXPECT_FALSE(PrintLoopRunning());
}

// A print asked for from inside the loop (a host window's message delivered between pages) is
// refused, and the first one goes on to its end. Pictures shrink to the page (0x1000) while the
// loop lays pages out, and no longer after it.
struct NestedAnswers {
  VmWord doc = 0;
  VmWord printDoc = 99;
  VmWord beginJob = 99;
  bool fitGraphics = false;
};
NestedAnswers nested;

TEST_F(PrintExportsTest, NoPrintFromInsidePrinting) {
  const std::string pdf = out_ + "outer.pdf";
  SelectPdf(pdf);
  nested = {doc_};
  wnd::WindowSpec spec;
  spec.proc = [](wnd::WindowHandle window, unsigned message, uintptr_t w, intptr_t l) -> intptr_t {
    if (message == kPrintAgain) {
      nested.printDoc = VmPrintDoc(nested.doc, 0, 0, 0, 0);
      nested.beginJob = VmBeginPrintJob(nested.doc, 0, 0, 0, 0, 0, 600, 600, 4960, 7016, nullptr);
      nested.fitGraphics = PrintFitGraphics();
    }
    return wnd::DefWindowProc(window, message, w, l);
  };
  wnd::WindowHandle window = wnd::CreateWindow(spec);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(wnd::PostMessage(window, kPrintAgain, 0, 0));
  dlg::DialogScript script;
  EXPECT_EQ(VmPrintDoc(doc_, 0, 0, 0, 0x1000), 1);
  EXPECT_EQ(nested.printDoc, 0);
  EXPECT_EQ(nested.beginJob, 0);
  EXPECT_TRUE(nested.fitGraphics);
  EXPECT_FALSE(PrintFitGraphics());
  EXPECT_GT(test::PdfPageCount(pdf), 2);
  wnd::DestroyWindow(window);
}

// A paged job: the count given at the start, page 1 until stepped, steps that answer whether the
// job moved; values that name no job (never one, or ended) do nothing. A job left open is ended
// when the engine stops.
TEST_F(PrintExportsTest, PagedJobSteps) {
  gdi::HDC dc = gdi::CreatePdfDC((out_ + "measure.pdf").c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  const VmWord width = gdi::GetDeviceCaps(dc, gdi::kHorzRes);
  const VmWord height = gdi::GetDeviceCaps(dc, gdi::kVertRes);
  VmWord count = 0;
  VmPrintJob job = VmBeginPrintJob(doc_, 0, 0, 1, 53, dc, 600, 600, width, height, &count);
  ASSERT_NE(job, 0u);
  SelectPdf(out_ + "whole.pdf");
  ASSERT_EQ(VmPrintDoc(doc_, 0, 0, 1, 53), 1);
  EXPECT_EQ(static_cast<int>(count), test::PdfPageCount(out_ + "whole.pdf"));

  EXPECT_EQ(VmPrintJobStep(job, dc, 1), 0);  // page 1 has no previous page
  VmWord moves = 0;
  while (VmPrintJobStep(job, dc, 4)) ++moves;
  EXPECT_EQ(moves, count - 1);
  EXPECT_EQ(VmPrintJobStep(job, dc, 4), 0);
  EXPECT_EQ(VmPrintJobStep(job, dc, 1), 1);
  EXPECT_EQ(VmPrintJobStep(job, dc, 4), 1);  // back on the last page
  EXPECT_EQ(VmPrintJobStep(job, dc, 4), 0);
  EXPECT_EQ(VmPrintJobStep(job, dc, 2), 0);
  EXPECT_EQ(VmPrintJobStep(job, dc, 0), 1);
  EXPECT_EQ(VmPrintJobStep(job, dc, 1), 0);
  VmEndPrintJob(job);

  for (VmPrintJob stale : {job, VmPrintJob{0}, VmPrintJob{12345}}) {
    EXPECT_EQ(VmPrintJobPage(stale, dc), 0);
    EXPECT_EQ(VmPrintJobStep(stale, dc, 0), 0);
    VmEndPrintJob(stale);
  }
  // Sizes no printer device takes.
  EXPECT_EQ(VmBeginPrintJob(doc_, 0, 0, 0, 0, dc, 0, 600, width, height, nullptr), 0u);
  EXPECT_EQ(VmBeginPrintJob(doc_, 0, 0, 0, 0, dc, 600, 600, width, 40000, nullptr), 0u);
  EXPECT_NE(VmBeginPrintJob(doc_, 0, 0, 0, 0, dc, 600, 600, width, height, nullptr), 0u);
  gdi::DeleteDC(dc);
}

// A host event during a step may not step or draw the same job again: the nested calls answer 0
// and the job still has as many pages as it counted.
TEST_F(PrintExportsTest, NoStepInsideAStep) {
  const char* sheet =
      "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
      "<STYLESHEET NAME=\"asking\"><STYLE TAG=\"PARA\"><BREAK-BEFORE><BREAK-AFTER>"
      "<A-TEXT V=\"\\gen(k) \"></STYLE></STYLESHEET>";
  const VmWord ssh = VmLoadSshText(sheet, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(ssh, 0);
  gdi::HDC dc = gdi::CreatePdfDC((out_ + "nested.pdf").c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  const VmWord width = gdi::GetDeviceCaps(dc, gdi::kHorzRes);
  const VmWord height = gdi::GetDeviceCaps(dc, gdi::kVertRes);
  VmWord count = 0;
  VmPrintJob job = VmBeginPrintJob(doc_, 0, ssh, 0, 0, dc, 600, 600, width, height, &count);
  ASSERT_NE(job, 0u);
  ASSERT_GT(count, 1);
  std::vector<VmWord> nested;
  engine_.Listen(VM_EV_ELEMENT_TEXT, [&](const test::RecordedEvent&) {
    nested.push_back(VmPrintJobStep(job, dc, 4));
    nested.push_back(VmPrintJobPage(job, dc));
    return VmWord{0};
  });
  VmWord moves = 0;
  while (VmPrintJobStep(job, dc, 4)) ++moves;
  EXPECT_EQ(moves, count - 1);
  ASSERT_FALSE(nested.empty());
  EXPECT_EQ(std::count(nested.begin(), nested.end(), VmWord{0}), static_cast<ptrdiff_t>(nested.size()));
  engine_.Listen(VM_EV_ELEMENT_TEXT, 0);
  VmEndPrintJob(job);
  gdi::DeleteDC(dc);
}

// Page 2 drawn by the job on a memory DC is the page the PDF shows (both at 50 dpi, rendered from
// the PDF without smoothing, compared pixel by pixel).
TEST_F(PrintExportsTest, APageOnAMemoryDcIsThePdfPage) {
  test::FixedFontGuard fixedFonts;
  constexpr int kDpi = 50;
  const std::string pdf = out_ + "page.pdf";
  gdi::HDC printer = gdi::CreatePdfDC(pdf.c_str(), 595, 842, kDpi);
  ASSERT_NE(printer, 0);
  const int width = gdi::GetDeviceCaps(printer, gdi::kHorzRes);
  const int height = gdi::GetDeviceCaps(printer, gdi::kVertRes);
  VmPrintJob job = VmBeginPrintJob(doc_, 0, 0, 0, 0, printer, kDpi, kDpi, width, height, nullptr);
  ASSERT_NE(job, 0u);
  ASSERT_EQ(VmPrintJobStep(job, printer, 4), 1);
  ASSERT_GT(gdi::StartDoc(printer, "page"), 0);
  ASSERT_GT(gdi::StartPage(printer), 0);
  VmPrintJobPage(job, printer);
  gdi::EndPage(printer);
  ASSERT_GT(gdi::EndDoc(printer), 0);
  gdi::DeleteDC(printer);

  gdi::HDC memory = gdi::CreateCompatibleDC(0);
  gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(memory, width, height);
  gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
  gdi::PatBlt(memory, 0, 0, width, height, gdi::Rop::kWhiteness);
  VmPrintJobPage(job, memory);
  gdi::SelectObject(memory, old);
  gdi::DeleteDC(memory);
  VmEndPrintJob(job);
  ASSERT_TRUE(gdi::WritePng(bitmap, out_ + "memory.png"));
  gdi::DeleteObject(bitmap);

  ASSERT_EQ(RunCommand("pdftoppm -r 50 -aa no -aaVector no -png '" + pdf + "' '" + out_ + "pdf'"), 0);
  auto read = [](const std::string& path) {
    std::string bytes = test::ReadWholeFile(path);
    return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  auto drawn = read(out_ + "memory.png");
  auto printed = read(out_ + "pdf-1.png");
  ASSERT_TRUE(drawn && printed);
  // The renderer rounds the paper up to whole pixels, the device down.
  ASSERT_LE(printed->Width() - drawn->Width(), 1);
  ASSERT_LE(printed->Height() - drawn->Height(), 1);
  int differing = 0, inked = 0;
  for (int y = 0; y < std::min(drawn->Height(), printed->Height()); ++y)
    for (int x = 0; x < std::min(drawn->Width(), printed->Width()); ++x) {
      differing += (drawn->Pixel(x, y) & 0xFFFFFF) != (printed->Pixel(x, y) & 0xFFFFFF);
      inked += (printed->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
  EXPECT_GT(inked, 1000);  // the page has text on it
  EXPECT_LE(differing, inked / 100) << "of " << inked << " inked pixels";
}

// A figure, a red BMP, prints as its picture: red on the page, and no placeholder box naming
// the entity.
TEST_F(PrintExportsTest, AFigurePrintsAsItsPicture) {
  std::ofstream(Home() + "red.bmp", std::ios::binary) << SolidBmp(60, 40, 0xFF0000);
  const std::string pdf = PrintFigureDocument("red", "red.bmp", "BMP");
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(test::PdfPageCount(pdf), 1);
  const std::string text = test::CommandOutput("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Before"), std::string::npos);
  EXPECT_EQ(text.find("ENTITY"), std::string::npos) << text;

  auto page = FirstPage(pdf, "red");
  ASSERT_TRUE(page);
  int red = 0;
  for (int y = 0; y < page->Height(); ++y)
    for (int x = 0; x < page->Width(); ++x) red += (page->Pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_GT(red, 100) << "red pixels on the page";
}

// A PNG figure with transparent parts (a red square and a green disc on a transparent ground)
// prints its opaque parts, and its ground as the paper: not blank, not black.
TEST_F(PrintExportsTest, AFigureWithTransparentPartsPrintsTheseAsThePaper) {
  ASSERT_TRUE(fixtures::WritePng(Home() + "alpha.png", 80, 80));
  const std::string pdf = PrintFigureDocument("alpha", "alpha.png", "PNG");
  ASSERT_FALSE(pdf.empty());
  auto page = FirstPage(pdf, "alpha");
  ASSERT_TRUE(page);
  // The picture's box: from the red square's corner to the disc's far side.
  int red = 0, green = 0, left = page->Width(), top = page->Height(), right = -1, bottom = -1;
  for (int y = 0; y < page->Height(); ++y)
    for (int x = 0; x < page->Width(); ++x) {
      const uint32_t pixel = page->Pixel(x, y) & 0xFFFFFF;
      if (pixel != 0xFF0000 && pixel != 0x00A000) continue;
      (pixel == 0xFF0000 ? red : green) += 1;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  ASSERT_GT(red, 20) << "red pixels on the page";
  ASSERT_GT(green, 100) << "green pixels on the page";
  // Scaled down, the edges mix the colours, but nothing there is dark; the ground below the
  // square and left of the disc is the paper.
  int dark = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const uint32_t pixel = page->Pixel(x, y);
      dark += (pixel >> 16 & 0xFF) < 64 && (pixel >> 8 & 0xFF) < 64 && (pixel & 0xFF) < 64;
    }
  EXPECT_EQ(dark, 0) << "dark pixels in the picture";
  EXPECT_EQ(page->Pixel(left, bottom) & 0xFFFFFF, 0xFFFFFFu) << "the ground";
}

}  // namespace
}  // namespace vm
