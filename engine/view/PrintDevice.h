// The output device print jobs draw on: a window device without a window, given the page size and
// resolution of a printer and its DC for the length of a job. It adds page margins from the style
// sheet, header and footer bands with their own fonts into which the page view's running fields
// are drawn, printer fonts measured on the printer DC, a clip stack of real regions and icons
// scaled to the printer's resolution. Every body drawing call is shifted by the left margin and
// the top band, so the page view lays out its body from (0, 0) as on the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "layout/FontCache.h"
#include "view/ViewWnd.h"

namespace vm {

class DocView;
class StyleSheet;

// The faces of the header and footer bands.
struct PageBandFonts {
  std::string face = "Times New Roman";
  uint16_t size = 900;  // hundredths of a point
};

class PrintDevice : public ViewWnd {
 public:
  static constexpr int kMaxClips = 7;
  // What most printers cannot print into at the paper's edge: a sixth of an inch (about 4 mm).
  static constexpr int kLeastMarginPoints = 12;

  PrintDevice(int pageWidth, int pageHeight, int dpiX, int dpiY, PageBandFonts bands = {});
  ~PrintDevice() override;

  // Attaches the DC for a job (or one page of a paged job): band fonts, margins from the sheet
  // (or the defaults), the extent reduced to the body, the view made current. Strictly paired
  // with EndJob.
  void BeginJob(DocView* view, gdi::HDC dc, vm::StyleSheet* sheet);
  void EndJob();

  // A style sheet margin in device units: the sheet's "not set" gives the default, 0 or less
  // ten-thousandths of the extent, above 0 hundredths of a point at the resolution.
  static int PageMargin(int32_t value, int extent, int defaultValue, int resolution);
  // Reduces the two margins of one direction in proportion when they (with the bands) leave the
  // body less than an inch of the extent; negative margins count as 0. True when it changed them.
  static bool KeepLeastBody(int extent, int resolution, int bands, int16_t& first, int16_t& second);
  // Widens margins narrower than a printer can print into (kLeastMarginPoints) to that margin.
  // True when it changed one.
  static bool KeepLeastMargin(int resolution, int16_t& first, int16_t& second);
  // The LOGFONT height of a printer font: printed text is 72/72.27 of its point size.
  static int PrinterFontHeight(int dpiY, uint16_t size);

  void BeginPaint() override;
  void EndPaint() override;
  FontEntry* CreateFont(const char* face, uint16_t size, int italic, int bold) override;
  void ShowVScroll() override {}
  void SetVScroll(int, int, int) override {}
  void HideVScroll() override {}
  void ShowHScroll() override {}
  void SetHScroll(int, int, int) override {}
  void HideHScroll() override {}
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawRect(int left, int top, int right, int bottom) override;
  void InvertRect(int left, int top, int right, int bottom) override;
  void DrawNotRect(int left, int top, int right, int bottom) override;
  void DrawFocusRect(int x1, int y1, int x2, int y2) override;
  void FillRect(int left, int top, int right, int bottom, ColorEntry* color) override;
  void DrawText(int x, int baseline, const char* text, int length) override;
  void DrawIcon(int icon, int x, int y, int firstColumn) override;
  void DrawRenderer(DeviceRenderer* renderer, int x, int y, int flag) override;
  void PushClip(int left, int top, int right, int bottom) override;
  void PopClip() override;
  bool PushScale(int originX, int originY, int num, int den) override;
  void PopScale() override;
  int OriginX() override { return left_; }
  int OriginY() override { return top_; }
  int DrawPageField(int code, const char* text) override;

  int LeftMargin() const { return left_; }
  int TopBand() const { return top_; }
  int RightMargin() const { return right_; }
  int BottomBand() const { return bottom_; }
  int TopMargin() const { return topMargin_; }
  int BottomMargin() const { return bottomMargin_; }
  int ClipCount() const { return clipCount_; }
  FontEntry* HeaderFont() const { return headerFont_; }
  FontEntry* FooterFont() const { return footerFont_; }

 protected:
  // The DC's RASTERCAPS (a test DC may answer otherwise).
  virtual int RasterCaps();

 private:
  class PrinterFonts;

  FontEntry* MakeFont(const char* face, uint16_t size, int italic, int bold);
  void SelectClip(int slot);

  std::unique_ptr<PrinterFonts> fonts_;
  PageBandFonts bands_;
  FontEntry* headerFont_ = nullptr;
  FontEntry* footerFont_ = nullptr;
  int16_t left_ = 0;
  int16_t top_ = 0;
  int16_t right_ = 0;
  int16_t bottom_ = 0;
  int16_t topMargin_ = 0;
  int16_t bottomMargin_ = 0;
  int16_t clipCount_ = 0;
  // A scale is in force (PushScale).
  bool scaled_ = false;
  // Pushes beyond the slots: their pops leave the regions alone.
  int32_t clipOverflow_ = 0;
  gdi::HRGN clipRegions_[kMaxClips + 1] = {};
  bool inJob_ = false;
  bool viewPushed_ = false;
  // Margins too large for the paper are told once per device (a paged job begins a job per call).
  bool marginsReported_ = false;
  bool marginsWidenedReported_ = false;
};

}  // namespace vm
