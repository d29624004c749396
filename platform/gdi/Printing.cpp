// Printer DCs as PDF files: the document calls, the page size and resolution, clip regions and
// scaled copies. Drawing calls reach the open page through OpenPage.
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gdi/DeviceTable.h"
#include "gdi/FaceBackEnd.h"
#include "gdi/Gdi.h"
#include "gdi/PageDocument.h"
#include "gdi/PrinterState.h"

namespace vm::gdi {

namespace {

// Keeps one document's state on a printer DC and moves it through fixed steps: CreatePdfDC
// attaches the state, StartDoc opens the save target and the PDF document, StartPage and EndPage
// bracket the drawing, and EndDoc finishes, closes and commits. The flags docStarted and pageOpen
// guard those steps, and a call out of order returns -1. Drawing reaches the document through
// OpenPage, which settles gathered bitmaps first, so output keeps the order of the calls. Clip
// regions and StretchBlt also serve DCs without a printer.
constexpr int kLargestExtent = 32767;

PrinterState* PrinterOf(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  return dc ? dc->printer.get() : nullptr;
}

// The clip a printer DC's page takes from the selected region.
void ApplyClip(DeviceContext& dc, const RECT* rect) {
  // OpenPage settles the gathered bitmaps before the clip changes, so they are drawn under the
  // clip that was in force until now. With no page open the call does nothing.
  if (PageDocument* page = OpenPage(dc.printer.get())) page->Clip(rect);
}

}  // namespace

PrinterState::PrinterState() = default;
PrinterState::~PrinterState() { AbandonPrinterDocument(*this); }

// The document goes before the stream it was given is closed, and the target is dropped without
// Commit. Every member is cleared, so a second call finds nothing to release and StartDoc can
// begin again on the same DC.
void AbandonPrinterDocument(PrinterState& printer) {
  printer.document.reset();
  if (printer.file) std::fclose(printer.file);
  printer.file = nullptr;
  printer.target.reset();
  printer.docStarted = printer.pageOpen = false;
  printer.gathered.reset();
}

PageDocument* OpenPage(PrinterState* printer) {
  if (!HasOpenPage(printer)) return nullptr;
  SettlePageBitmaps(*printer);
  return printer->document.get();
}

PageDocument* DrawingPage(DeviceContext* dc) {
  PageDocument* page = dc ? OpenPage(dc->printer.get()) : nullptr;
  if (!page) return nullptr;
  const Mapping& mapping = dc->mapping;
  // Coordinates are then already page units, as ToPageUnits also assumes. The identity is set
  // explicitly so that scaling from an earlier drawing call does not carry over.
  if (mapping.mode != kMmAnisotropic || dc->playing > 0) {
    page->SetMapping(1, 1, 0, 0);
    return page;
  }
  const double scaleX = double(mapping.viewportExt.cx) / mapping.windowExt.cx;
  const double scaleY = double(mapping.viewportExt.cy) / mapping.windowExt.cy;
  // The offset folds both origins into one term: with extents 600 over 300, window origin 10 and
  // viewport origin 50, the scale is 2 and the offset 50 - 20 = 30, so logical 10 lands on 50.
  page->SetMapping(scaleX, scaleY, mapping.viewportOrg.x - mapping.windowOrg.x * scaleX,
                   mapping.viewportOrg.y - mapping.windowOrg.y * scaleY);
  return page;
}

// Maps two opposite corners and subtracts them, so the origins cancel out of the size. Width or
// height turns negative when the mapping flips that axis.
void ToPageUnits(const DeviceContext& dc, int& x, int& y, int& width, int& height) {
  if (dc.mapping.mode != kMmAnisotropic || dc.playing > 0) return;
  const POINT corners[2] = {MapPoint(dc.mapping, x, y), MapPoint(dc.mapping, x + width, y + height)};
  x = corners[0].x;
  y = corners[0].y;
  width = corners[1].x - corners[0].x;
  height = corners[1].y - corners[0].y;
}

int PrinterCaps(const PrinterState& printer, int index) {
  switch (index) {
    case kLogPixelsX:
    case kLogPixelsY: return printer.dpi;
    case kHorzRes: return printer.horzRes;
    case kVertRes: return printer.vertRes;
    case kRasterCaps: return kRcStretchBlt;
    default: return 0;
  }
}

HDC CreatePdfDC(const char* path, int paperWidthPt, int paperHeightPt, int dpi) {
  if (!path || !*path || paperWidthPt <= 0 || paperHeightPt <= 0 || dpi <= 0) return 0;
  if (!path || sys::CheckSaveTarget(path) != 0 || !Faces()) return 0;
  auto printer = std::make_shared<PrinterState>();
  printer->path = path;
  printer->widthPt = paperWidthPt;
  printer->heightPt = paperHeightPt;
  // Extents are 16-bit: large paper at a high resolution gets the highest resolution that fits.
  const int longest = std::max(paperWidthPt, paperHeightPt);
  // For a longest side of 842 points the cap is 32767 * 72 / 842 = 2801 dpi, which gives 32756
  // units along that side. Paper so long that the division yields 0 is refused below.
  printer->dpi = std::min(dpi, kLargestExtent * 72 / longest);
  if (printer->dpi <= 0) return 0;
  printer->horzRes = static_cast<int>(static_cast<long long>(paperWidthPt) * printer->dpi / 72);
  printer->vertRes = static_cast<int>(static_cast<long long>(paperHeightPt) * printer->dpi / 72);
  HDC dc = CreateCompatibleDC(0);
  if (DeviceContext* made = FindDc(dc)) made->printer = std::move(printer);
  return dc;
}

int SetAbortProc(HDC dc, AbortProc proc) {
  PrinterState* printer = PrinterOf(dc);
  if (!printer) return 0;
  printer->abortProc = proc;
  return 1;
}

int SetDocumentDoneProc(HDC dc, DocumentDoneProc proc) {
  PrinterState* printer = PrinterOf(dc);
  if (!printer) return 0;
  printer->doneProc = std::move(proc);
  return 1;
}

int StartDoc(HDC dc, const char* documentName) {
  PrinterState* printer = PrinterOf(dc);
  if (!printer || printer->docStarted) return -1;
  printer->documentName = documentName ? documentName : "";
  auto target = std::make_unique<sys::SaveTarget>();
  if (!target->Open(printer->path)) return -1;
  const int fd = target->Duplicate();
  printer->file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  // Stored before the checks so that AbandonPrinterDocument drops the target too on failure.
  printer->target = std::move(target);
  FaceBackEnd* faces = Faces();
  if (!printer->file || !faces) {
    // Once fdopen succeeds the stream owns the descriptor and fclose closes it; only a failed
    // fdopen leaves it to be closed here.
    if (!printer->file && fd >= 0) close(fd);
    AbandonPrinterDocument(*printer);
    return -1;
  }
  printer->document = faces->CreatePdf(printer->file, printer->widthPt, printer->heightPt, printer->dpi);
  printer->docStarted = true;
  return 1;
}

int StartPage(HDC dc) {
  PrinterState* printer = PrinterOf(dc);
  if (!printer || !printer->docStarted || printer->pageOpen) return -1;
  // A false result refuses this page only: the document stays started, and the caller may still
  // end or abort it.
  if (printer->abortProc && !printer->abortProc(dc, 0)) return -1;
  printer->document->StartPage();
  printer->gathered.reset();
  // Set before the clip is reset, because OpenPage returns null while this is false.
  printer->pageOpen = true;
  // A page starts unclipped whatever region the last page left selected.
  if (DeviceContext* context = FindDc(dc)) ApplyClip(*context, nullptr);
  return 1;
}

int EndPage(HDC dc) {
  PrinterState* printer = PrinterOf(dc);
  if (!printer || !printer->pageOpen) return -1;
  // Must come before the page ends, as gathered bitmaps belong to this page's content.
  SettlePageBitmaps(*printer);
  printer->document->EndPage();
  printer->pageOpen = false;
  return 1;
}

int EndDoc(HDC dc) {
  PrinterState* printer = PrinterOf(dc);
  if (!printer || !printer->docStarted) return -1;
  if (printer->pageOpen) EndPage(dc);
  // Clears any earlier error, so that a nonzero value after Finish can only come from this
  // document.
  sys::NoteSaveError(0);
  bool written = printer->document->Finish();
  printer->document.reset();
  std::FILE* file = printer->file;
  // Cleared before fclose so that a later AbandonPrinterDocument cannot close the stream twice.
  printer->file = nullptr;
  errno = 0;
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  // A write the document made failed first and said why; the close may find nothing left to say.
  if (!written && (errno != 0 || sys::LastSaveError() == 0)) sys::NoteSaveError(errno);
  // A failed write skips Commit, and the reset below then drops the uncommitted target.
  written = written && printer->target->Commit();
  printer->target.reset();
  printer->docStarted = false;
  // Runs after the commit and with docStarted already false, so the procedure finds the file in
  // place. Its result becomes the result of EndDoc.
  if (written && printer->doneProc) written = printer->doneProc(printer->path, printer->documentName);
  return written ? 1 : -1;
}

int AbortDoc(HDC dc) {
  PrinterState* printer = PrinterOf(dc);
  if (!printer) return -1;
  AbandonPrinterDocument(*printer);
  return 1;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_unique<GdiObject>();
  region->kind = ObjectKind::kRegion;
  // Sorts the corners, so (200, 50, 100, 80) is kept as left 100, top 50, right 200, bottom 80.
  region->rect = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return AddObject(std::move(region));
}

int SelectClipRgn(HDC handle, HRGN regionHandle) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return 0;
  GdiObject* region = regionHandle ? FindObject(regionHandle) : nullptr;
  if (regionHandle && (!region || region->kind != ObjectKind::kRegion)) return 0;
  // When Record returns a DC, the call is repeated there and that result is returned.
  if (HDC target = Record(dc, "SelectClipRgn " + (region ? DescribeObject(*region) : std::string("none"))))
    return SelectClipRgn(target, regionHandle);
  // The region is copied: the caller may delete it at once.
  ApplyClip(*dc, region ? &region->rect : nullptr);
  return 1;
}

bool StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, Rop rop) {
  DeviceContext* dest = FindDc(destHandle);
  DeviceContext* source = FindDc(sourceHandle);
  if (!dest || !source || rop != Rop::kSrcCopy) return false;
  std::string line = "StretchBlt";
  for (int value : {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight}) line += " " + std::to_string(value);
  if (HDC target = Record(dest, line + " " + DescribeRop(rop)))
    return StretchBlt(target, x, y, width, height, sourceHandle, sourceX, sourceY, sourceWidth, sourceHeight, rop);
  Surface* from = SurfaceOf(source);
  // An empty copy counts as success. Negative destination sizes pass this test and go on to a
  // page's Image, but the bitmap path below draws nothing for them.
  if (!from || width == 0 || height == 0 || sourceWidth <= 0 || sourceHeight <= 0) return true;
  if (PageDocument* page = DrawingPage(dest)) {
    page->Image(*from, sourceX, sourceY, sourceWidth, sourceHeight, x, y, width, height);
    return true;
  }
  Surface* to = SurfaceOf(dest);
  if (!to || width < 0 || height < 0) return true;
  // Nearest pixel, read before writing so a copy within one bitmap reads what was there.
  Surface copied = *from;
  for (int dy = std::max(y, 0); dy < std::min(y + height, to->height); ++dy) {
    // The offset is taken from the unclamped y, so cutting off rows outside the bitmap does not
    // shift the picture. With sourceY 5, y 100 and 100 source rows over 50, row 110 reads 5 + 10 *
    // 100 / 50 = 25.
    int sy = sourceY + static_cast<int>(static_cast<long long>(dy - y) * sourceHeight / height);
    for (int dx = std::max(x, 0); dx < std::min(x + width, to->width); ++dx) {
      int sx = sourceX + static_cast<int>(static_cast<long long>(dx - x) * sourceWidth / width);
      // Destination pixels whose source lies outside the bitmap keep their old value.
      if (copied.Contains(sx, sy)) to->At(dx, dy) = copied.At(sx, sy);
    }
  }
  return true;
}

}  // namespace vm::gdi
