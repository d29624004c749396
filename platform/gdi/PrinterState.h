// What a printer DC holds besides the state of every DC: its PDF document, the file it goes to
// (put where sys::SaveTarget puts a save when the document ends), the
// page size at its resolution, the abort procedure and the clip region.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "gdi/DocumentDone.h"
#include "gdi/Gdi.h"
#include "gdi/PageBitmaps.h"
#include "sys/SaveTarget.h"

namespace vm::gdi {

class PageDocument;
struct DeviceContext;

struct PrinterState {
  PrinterState();
  ~PrinterState();
  std::string path;
  std::unique_ptr<sys::SaveTarget> target;
  std::FILE* file = nullptr;
  std::unique_ptr<PageDocument> document;
  double widthPt = 0;
  double heightPt = 0;
  int dpi = 0;
  int horzRes = 0;
  int vertRes = 0;
  bool docStarted = false;
  bool pageOpen = false;
  // Raster operations on the open page waiting for their partner.
  std::unique_ptr<GatheredBitmaps> gathered;
  AbortProc abortProc = nullptr;
  DocumentDoneProc doneProc;
  std::string documentName;
};

int PrinterCaps(const PrinterState& printer, int index);
// Closes and drops the bytes of a document that was not ended.
void AbandonPrinterDocument(PrinterState& printer);
// The open page of a printer DC's document; none for another DC or between pages. Bitmaps
// gathered there are written first: whatever the caller draws goes over them.
PageDocument* OpenPage(PrinterState* printer);
// The open page as a drawing call of the DC sees it: OpenPage with the DC's mapping in force.
PageDocument* DrawingPage(DeviceContext* dc);
// A rectangle of a bitmap call in page units under the DC's mapping (gathered bitmaps are kept
// and settled in page units).
void ToPageUnits(const DeviceContext& dc, int& x, int& y, int& width, int& height);
// Whether the printer DC's document has a page open, for the bitmap operations that may gather.
inline bool HasOpenPage(const PrinterState* printer) { return printer && printer->pageOpen; }

}  // namespace vm::gdi
