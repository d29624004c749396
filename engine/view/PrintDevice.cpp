// The printer device: margins, bands and their fields, printer fonts, the clip stack and icons.
#include "view/PrintDevice.h"

#include <algorithm>
#include <cstring>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "layout/CurrentView.h"
#include "layout/FontFamilyList.h"
#include "layout/GdiFont.h"
#include "layout/PrintBoxes.h"
#include "layout/ResolveFace.h"
#include "style/StyleSheet.h"
#include "sys/Resource.h"
#include "variant/Variant.h"
#include "view/DocView.h"
#include "view/ViewHost.h"

namespace vm {

namespace {

constexpr int kOutTtPrecis = 4;
// The style sheet's "not set".
constexpr int32_t kMarginNotSet = -31000;

// Margins are kept in 16 bits; a value out of range stops at the limit instead of wrapping to the
// other sign.
int16_t Clamp16(long long value) { return static_cast<int16_t>(std::clamp<long long>(value, -32768, 32767)); }

// A picture in a memory DC of its own for the length of a scope.
class IconDc {
 public:
  // The members are initialised in the order of their declaration, and old_ needs both the DC and
  // the bitmap.
  IconDc(gdi::HDC reference, const sys::Bitmap& picture)
      : dc_(gdi::CreateCompatibleDC(reference)),
        bitmap_(gdi::CreateBitmapFromPixels(picture.Width(), picture.Height(), picture.Pixels())),
        old_(gdi::SelectObject(dc_, bitmap_)) {}
  ~IconDc() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    gdi::SelectObject(dc_, old_);
    gdi::DeleteDC(dc_);
    if (bitmap_) gdi::DeleteObject(bitmap_);
  }
  IconDc(const IconDc&) = delete;
  IconDc& operator=(const IconDc&) = delete;
  gdi::HDC Dc() const { return dc_; }

 private:
  gdi::HDC dc_;
  gdi::HBITMAP bitmap_;
  gdi::HGDIOBJ old_;
};

}  // namespace

// The printer's own font cache: its factory is the device's.
class PrintDevice::PrinterFonts : public FontCache {
 public:
  explicit PrinterFonts(PrintDevice& device) : device_(device) {}

 protected:
  FontEntry* CreateEntry(const char* face, uint16_t size, int italic, int bold) override {
    return device_.MakeFont(face, size, italic, bold);
  }

 private:
  PrintDevice& device_;
};

// The extent is the whole page here; BeginJob narrows it to the body and EndJob widens it again.
PrintDevice::PrintDevice(int pageWidth, int pageHeight, int dpiX, int dpiY, PageBandFonts bands)
    : ViewWnd(0), fonts_(std::make_unique<PrinterFonts>(*this)), bands_(std::move(bands)) {
  SetExtent(pageWidth, pageHeight);
  SetResolution(dpiX, dpiY);
}

PrintDevice::~PrintDevice() {
  // The band fonts are given back while the cache still exists: fonts_ is destroyed only after
  // this body has run.
  if (headerFont_) headerFont_->ReleaseUse();
  if (footerFont_) footerFont_->ReleaseUse();
  for (gdi::HRGN& region : clipRegions_)
    if (region) gdi::DeleteObject(region);
}

// At 600 dpi a value of 3600 gives 3600 * 600 / 7200 = 300 units, half an inch. On an extent of
// 6000, -1000 gives 1000 * 6000 / 10000 = 600, a tenth of it. The products are formed in 64 bits
// so that large values do not overflow.
int PrintDevice::PageMargin(int32_t value, int extent, int defaultValue, int resolution) {
  if (value == kMarginNotSet) return defaultValue;
  if (value <= 0) return Clamp16(-(static_cast<long long>(value) * extent / 10000));
  return Clamp16(static_cast<long long>(value) * resolution / 7200);
}

bool PrintDevice::KeepLeastBody(int extent, int resolution, int bands, int16_t& first, int16_t& second) {
  bool changed = first < 0 || second < 0;
  first = std::max<int16_t>(first, 0);
  second = std::max<int16_t>(second, 0);
  const long long margins = static_cast<long long>(first) + second;
  // With extent 2000, resolution 600 and bands of 200 the margins may take 1200 together, so 900
  // and 900 become 600 and 600. When the paper has no inch to spare the room is 0 and both margins
  // end at 0.
  const long long room = std::max<long long>(static_cast<long long>(extent) - bands - std::max(resolution, 1), 0);
  if (margins <= room) return changed;
  // What is left for the margins, shared as they asked.
  first = Clamp16(room * first / margins);
  // Takes the remainder rather than its own rounded share, so that the two add up to the room
  // exactly. The division above cannot meet a zero: margins is greater than room, which is at
  // least 0.
  second = Clamp16(room - first);
  return true;
}

bool PrintDevice::KeepLeastMargin(int resolution, int16_t& first, int16_t& second) {
  // At 600 dpi this is 600 * 12 / 72 = 100 units.
  const int16_t least = Clamp16(static_cast<long long>(resolution) * kLeastMarginPoints / 72);
  bool changed = false;
  for (int16_t* margin : {&first, &second}) {
    if (*margin >= least) continue;
    *margin = least;
    changed = true;
  }
  return changed;
}

// At 600 dpi a size of 1000 gives -(600 * 1000 / 7227) = -83. A negative height asks GDI for the
// character height, without the internal leading.
int PrintDevice::PrinterFontHeight(int dpiY, uint16_t size) {
  return -static_cast<int>(static_cast<long long>(dpiY) * size / 7227);
}

// Always returns an entry, even when GDI gives no font; the metrics then keep the values 12 and 4.
// The entry carries the face that was asked for, not the one it was resolved to.
FontEntry* PrintDevice::MakeFont(const char* face, uint16_t size, int italic, int bold) {
  gdi::LOGFONT logFont;
  logFont.lfHeight = PrinterFontHeight(DpiY(), size);
  std::string family = ResolveFace(face, VariantCodePage(), VariantFallbackFace());
  std::strncpy(logFont.lfFaceName, family.c_str(), gdi::kLfFaceSize - 1);
  if (FontFamilies()) {
    if (const FontFamily* found = FontFamilies()->Find(family.c_str())) {
      logFont.lfCharSet = found->charset;
      logFont.lfPitchAndFamily = found->pitchAndFamily;
    }
  }
  // Any other value leaves the LOGFONT's own setting, as with the weight below.
  if (italic == 0 || italic == 1) logFont.lfItalic = static_cast<uint8_t>(italic);
  if (bold == 0 || bold == 1) logFont.lfWeight = bold ? gdi::kFwBold : gdi::kFwNormal;
  logFont.lfOutPrecision = kOutTtPrecis;
  logFont.codePage = VariantCodePage();
  gdi::HFONT font = gdi::CreateFontIndirect(&logFont);
  int ascent = 12;
  int descent = 4;
  if (font) {
    // The font is measured on the job's DC when one is attached, else on the screen's.
    gdi::HDC dc = Dc() ? Dc() : gdi::ScreenDC();
    gdi::HGDIOBJ previous = gdi::SelectObject(dc, font);
    gdi::TEXTMETRIC metrics;
    if (gdi::GetTextMetrics(dc, &metrics)) {
      ascent = metrics.tmAscent;
      descent = metrics.tmDescent;
    }
    // The DC must not keep the font selected, or it could not be deleted later.
    gdi::SelectObject(dc, previous);
  } else {
    ShowEngineMessage(kMsgCantLoadFont);
  }
  return new GdiFont(face, size, italic, bold, ascent, descent, font);
}

FontEntry* PrintDevice::CreateFont(const char* face, uint16_t size, int italic, int bold) {
  return fonts_->Get(face, size, italic, bold);
}

void PrintDevice::BeginPaint() { ResetDrawingState(); }
void PrintDevice::EndPaint() { TakePendingExtent(); }

// Expects the extent to be the whole page, as the constructor and EndJob leave it; a second call
// without EndJob would take the margins off twice. The DC is attached first because the band fonts
// are measured on it, and the margins need the bands' heights.
void PrintDevice::BeginJob(DocView* view, gdi::HDC dc, vm::StyleSheet* sheet) {
  AttachDc(dc);
  if (dc) gdi::SetBkMode(dc, gdi::kTransparent);
  inJob_ = true;
  // Each job takes the band fonts again; the pair taken last is released with the device.
  if (headerFont_) headerFont_->ReleaseUse();
  if (footerFont_) footerFont_->ReleaseUse();
  headerFont_ = CreateFont(bands_.face.c_str(), bands_.size, 1, 0);
  footerFont_ = CreateFont(bands_.face.c_str(), bands_.size, 0, 0);
  const int width = Width();
  const int height = Height();
  const int32_t unset = kMarginNotSet;
  auto margin = [&](vm::StyleSheet::Margin which) { return sheet ? sheet->GetMargin(which) : unset; };
  // Without a sheet every margin takes its default: on a page 2200 wide, 220 on the left and 100
  // on the right.
  left_ = Clamp16(PageMargin(margin(vm::StyleSheet::kLeft), width, width / 10, DpiX()));
  right_ = Clamp16(PageMargin(margin(vm::StyleSheet::kRight), width, width / 22, DpiX()));
  topMargin_ = Clamp16(PageMargin(margin(vm::StyleSheet::kTop), height, height / 20, DpiY()));
  bottomMargin_ = Clamp16(PageMargin(margin(vm::StyleSheet::kBottom), height, height / 20, DpiY()));
  // A band is three lines of its font high.
  auto band = [](FontEntry* font) { return font ? 3 * (font->Ascent() + font->Descent()) : 0; };
  const int headerBand = band(headerFont_);
  const int footerBand = band(footerFont_);
  // No printer prints to the paper's very edge: a margin narrower than it can is widened.
  bool widened = KeepLeastMargin(DpiX(), left_, right_);
  // The call stands left of the || so that it runs even when the first pair was widened. Widening
  // comes before KeepLeastBody, so where the two rules conflict the body's inch wins and a margin
  // may end up below the least one.
  widened = KeepLeastMargin(DpiY(), topMargin_, bottomMargin_) || widened;
  if (widened && !marginsWidenedReported_) {
    marginsWidenedReported_ = true;
    ShowEngineMessage(kMsgMarginsWidened);
  }
  // Margins that leave the body less than an inch either way give way in proportion, so a page
  // always has room for a line and pagination always moves on.
  bool reduced = KeepLeastBody(width, DpiX(), 0, left_, right_);
  reduced = KeepLeastBody(height, DpiY(), headerBand + footerBand, topMargin_, bottomMargin_) || reduced;
  if (reduced && !marginsReported_) {
    marginsReported_ = true;
    ShowEngineMessage(kMsgMarginsReduced);
  }
  top_ = Clamp16(headerBand + topMargin_);
  bottom_ = Clamp16(footerBand + bottomMargin_);
  // Before the drawing level opens, which would hold the change back to its end.
  SetExtent(width - left_ - right_, height - top_ - bottom_);
  BeginDraw();
  if (view) PushCurrentView(view);
  // Remembered so that EndJob pops a view only if one was pushed.
  viewPushed_ = view != nullptr;
}

// Undoes BeginJob in reverse and does nothing outside a job. EndDraw has to come before SetExtent,
// since an open drawing level would hold the new extent back. The same four offsets that were
// taken off are added again, which restores the page size exactly.
void PrintDevice::EndJob() {
  if (!inJob_) return;
  inJob_ = false;
  if (viewPushed_) PopCurrentView();
  viewPushed_ = false;
  EndDraw();
  SetExtent(Width() + left_ + right_, Height() + top_ + bottom_);
  AttachDc(0);
}

void PrintDevice::DrawLine(int x1, int y1, int x2, int y2) {
  ViewWnd::DrawLine(x1 + left_, y1 + top_, x2 + left_, y2 + top_);
}

void PrintDevice::DrawRect(int l, int t, int r, int b) { ViewWnd::DrawRect(l + left_, t + top_, r + left_, b + top_); }

void PrintDevice::InvertRect(int l, int t, int r, int b) {
  ViewWnd::InvertRect(l + left_, t + top_, r + left_, b + top_);
}

void PrintDevice::DrawNotRect(int l, int t, int r, int b) {
  ViewWnd::DrawNotRect(l + left_, t + top_, r + left_, b + top_);
}

void PrintDevice::DrawFocusRect(int x1, int y1, int x2, int y2) {
  ViewWnd::DrawFocusRect(x1 + left_, y1 + top_, x2 + left_, y2 + top_);
}

void PrintDevice::FillRect(int l, int t, int r, int b, ColorEntry* color) {
  ViewWnd::FillRect(l + left_, t + top_, r + left_, b + top_, color);
}

void PrintDevice::DrawText(int x, int baseline, const char* text, int length) {
  ViewWnd::DrawText(x + left_, baseline + top_, text, length);
}

void PrintDevice::DrawRenderer(DeviceRenderer* renderer, int x, int y, int) {
  // The renderer gets a position on the page, with the margin and band already added.
  if (renderer) renderer->PrintAt(*this, x + left_, y + top_);
}

int PrintDevice::RasterCaps() { return Dc() ? gdi::GetDeviceCaps(Dc(), gdi::kRasterCaps) : 0; }

void PrintDevice::DrawIcon(int icon, int x, int y, int) {
  ViewHost* host = CurrentViewHost();
  const sys::Bitmap* bitmap = host ? host->BuiltinBitmap(icon) : nullptr;
  if (!bitmap || !Dc()) return;
  // The cell at the picture's top-left corner, scaled from screen to printer pixels.
  const int cellWidth = bitmap->Width() / 2;
  const int cellHeight = bitmap->Height() / 2;
  // The icon is drawn with GDI directly, not through ViewWnd, so the offsets are added here.
  const int left = x + left_;
  const int top = y + top_;
  const int width = ScreenToX(cellWidth);
  const int height = ScreenToY(cellHeight);
  const int oldMode = gdi::SetStretchBltMode(Dc(), gdi::kColorOnColor);
  if (RasterCaps() & gdi::kRcStretchBlt) {
    // The scope ends with this branch, which frees the memory DC and its bitmap.
    IconDc picture(Dc(), *bitmap);
    gdi::StretchBlt(Dc(), left, top, width, height, picture.Dc(), 0, 0, cellWidth, cellHeight, gdi::Rop::kSrcCopy);
  } else {
    // A box with both diagonals where the picture cannot be scaled.
    gdi::POINT box[5] = {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}, {left, top}};
    gdi::Polyline(Dc(), box, 5);
    gdi::POINT down[2] = {{left, top}, {left + width, top + height}};
    gdi::POINT up[2] = {{left, top + height}, {left + width, top}};
    gdi::Polyline(Dc(), down, 2);
    gdi::Polyline(Dc(), up, 2);
  }
  gdi::SetStretchBltMode(Dc(), oldMode);
}

// Slot 0 stands for no clip and selects the whole page. GDI copies a region when it is selected,
// so the page region can be deleted at once, and PopClip can delete a slot's region while it is in
// force.
void PrintDevice::SelectClip(int slot) {
  if (!Dc()) return;
  if (slot > 0) {
    gdi::SelectClipRgn(Dc(), clipRegions_[slot]);
    return;
  }
  gdi::HRGN page = gdi::CreateRectRgn(0, 0, gdi::GetDeviceCaps(Dc(), gdi::kHorzRes),
                                      gdi::GetDeviceCaps(Dc(), gdi::kVertRes));
  gdi::SelectClipRgn(Dc(), page);
  gdi::DeleteObject(page);
}

void PrintDevice::PushClip(int l, int t, int r, int b) {
  if (clipCount_ >= kMaxClips) {
    // Too deep: the push and its pop leave the regions alone.
    ++clipOverflow_;
    return;
  }
  gdi::POINT corners[2] = {{l + left_, t + top_}, {r + left_, b + top_}};
  // Clip regions are in device units, so a scale set by PushScale has to be applied to the corners
  // first.
  if (Dc()) gdi::LPtoDP(Dc(), corners, 2);
  const int horz = Dc() ? gdi::GetDeviceCaps(Dc(), gdi::kHorzRes) : Width() + left_ + right_;
  const int vert = Dc() ? gdi::GetDeviceCaps(Dc(), gdi::kVertRes) : Height() + top_ + bottom_;
  for (gdi::POINT& corner : corners) {
    corner.x = std::clamp(corner.x, 0, horz);
    corner.y = std::clamp(corner.y, 0, vert);
  }
  ++clipCount_;
  // Leaves one pixel of slack on each side. A region excludes its right and bottom edges, hence
  // the 2: corners at x = 100 and 200 give 99 to 202, which lets pixels 99 to 201 through.
  clipRegions_[clipCount_] = gdi::CreateRectRgn(corners[0].x - 1, corners[0].y - 1, corners[1].x + 2, corners[1].y + 2);
  SelectClip(clipCount_);
}

void PrintDevice::PopClip() {
  // The pushes beyond the slots were the last ones, so their pops come first. After nine pushes
  // the first two pops only count down, and the third frees slot 7.
  if (clipOverflow_ > 0) {
    --clipOverflow_;
    return;
  }
  if (clipCount_ <= 0) return;
  gdi::DeleteObject(clipRegions_[clipCount_]);
  clipRegions_[clipCount_] = 0;
  --clipCount_;
  SelectClip(clipCount_);
}

bool PrintDevice::PushScale(int originX, int originY, int num, int den) {
  // One at a time, over the plain mapping a printer DC starts with.
  if (!Dc() || scaled_ || num <= 0 || den <= 0) return false;
  // The mode is set before the extents, which GDI ignores in text mode.
  if (gdi::SetMapMode(Dc(), gdi::kMmAnisotropic) != gdi::kMmText) {
    gdi::SetMapMode(Dc(), gdi::kMmText);
    return false;
  }
  const int x = originX + left_;
  const int y = originY + top_;
  // Both origins are the same point, so that point stays where it is and the rest scales by num /
  // den around it. With 1 and 2, something 100 units to its right lands 50 units to its right.
  gdi::SetWindowOrgEx(Dc(), x, y, nullptr);
  gdi::SetViewportOrgEx(Dc(), x, y, nullptr);
  gdi::SetWindowExtEx(Dc(), den, den, nullptr);
  gdi::SetViewportExtEx(Dc(), num, num, nullptr);
  scaled_ = true;
  return true;
}

// Must come before EndJob: without a DC it returns early and the scale stays marked as in force.
void PrintDevice::PopScale() {
  if (!scaled_ || !Dc()) return;
  gdi::SetMapMode(Dc(), gdi::kMmText);
  gdi::SetWindowOrgEx(Dc(), 0, 0, nullptr);
  gdi::SetViewportOrgEx(Dc(), 0, 0, nullptr);
  gdi::SetWindowExtEx(Dc(), 1, 1, nullptr);
  gdi::SetViewportExtEx(Dc(), 1, 1, nullptr);
  scaled_ = false;
}

// Codes 9 to 11 are the header's left, centre and right fields, 12 to 14 the footer's. Code 13
// gives (13 - 9) % 3 = 1, the centre. Returns 1 when the field was drawn, and 0 for another code,
// no text or no band fonts.
int PrintDevice::DrawPageField(int code, const char* text) {
  if (code < 9 || code > 14 || !text || !headerFont_ || !footerFont_) return 0;
  const bool header = code <= 11;
  FontEntry* font = header ? headerFont_ : footerFont_;
  SelectFont(font);
  SelectColor(TextColor());
  // A field wider than the body is shortened to it, so it stays inside the margins.
  std::string shown = text;
  int width = TextWidth(font, shown.data(), static_cast<int>(shown.size()));
  for (size_t limit = shown.size(); width > Width() && limit > 0;) {
    // Estimates the length from the current width: 40 bytes that measure 800 in a body of 600 give
    // 40 * 600 / 800 = 30. The limit - 1 makes each pass strictly shorter, so the loop ends.
    limit = std::min(limit - 1, shown.size() * Width() / std::max(width, 1));
    shown = ShortenedText(text, limit);
    width = TextWidth(font, shown.data(), static_cast<int>(shown.size()));
  }
  text = shown.c_str();
  const int length = static_cast<int>(shown.size());
  int x = 0;
  switch ((code - 9) % 3) {
    case 1: x = (Width() - width) / 2; break;
    case 2: x = Width() - width; break;
    default: break;
  }
  // In body coordinates, since DrawText adds top_ again. With ascent 30, top margin 100 and top_
  // 220 the header's baseline is -90, which lands at 130 on the page, one ascent below the margin.
  // The footer's lies one descent above the bottom margin.
  const int baseline = header ? font->Ascent() + topMargin_ - top_ : bottom_ + Height() - font->Descent() - bottomMargin_;
  DrawText(x, baseline, text, length);
  return 1;
}

}  // namespace vm
