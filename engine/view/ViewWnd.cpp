// The window device: drawing on the window's DCs and painting its view.
#include "view/ViewWnd.h"

#include <algorithm>
#include <cstdlib>

#include "core/Reentry.h"
#include "layout/GdiFont.h"
#include "layout/GdiFontCache.h"
#include "layout/LayoutHost.h"
#include "sys/Resource.h"
#include "view/View.h"
#include "view/ViewHost.h"
#include "view/WindowMap.h"
#include "wnd/Backend.h"
#include "wnd/Cursor.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"
#include "wnd/WindowTimer.h"

namespace vm {

namespace {

uint32_t ColorOf(ColorEntry* color) {
  LayoutHost* host = CurrentLayoutHost();
  return color && host ? host->ColorValue(color) : gdi::RGB(0, 0, 0);
}

// A picture as a drawing-layer bitmap in a memory DC of its own, for the length of a scope.
class PictureDc {
 public:
  PictureDc(gdi::HDC reference, const sys::Bitmap& picture)
      : dc_(gdi::CreateCompatibleDC(reference)),
        bitmap_(gdi::CreateBitmapFromPixels(picture.Width(), picture.Height(), picture.Pixels())),
        old_(gdi::SelectObject(dc_, bitmap_)) {}
  PictureDc(gdi::HDC reference, gdi::HBITMAP borrowed)
      : dc_(gdi::CreateCompatibleDC(reference)), old_(gdi::SelectObject(dc_, borrowed)) {}
  ~PictureDc() {
    gdi::SelectObject(dc_, old_);
    gdi::DeleteDC(dc_);
    if (bitmap_) gdi::DeleteObject(bitmap_);
  }
  PictureDc(const PictureDc&) = delete;
  PictureDc& operator=(const PictureDc&) = delete;
  gdi::HDC Dc() const { return dc_; }

 private:
  gdi::HDC dc_;
  gdi::HBITMAP bitmap_ = 0;  // owned when made from a picture
  gdi::HGDIOBJ old_;
};

// The named cursor slot of a hit kind; -1 for the arrow.
int CursorSlotOfHitKind(int hitKind) {
  switch (hitKind) {
    case 0:
    case 10:
      return -1;
    case 13:
      return kCursorHand;
    case 2:
    case 5:
    case 11:
    case 14:
      return kCursorPopup;
    case 8:
    case 9:
      return kCursorToggle;
    case 15:
      return kCursorZoom;
    default:
      return kCursorLink;
  }
}

constexpr int kOriginMarkCell = 24;

}  // namespace

ViewWnd::ViewWnd(wnd::WindowHandle window) : window_(window) {
  gdi::RECT client;
  if (window_ && wnd::GetClientRect(window_, &client))
    SetExtent(client.right - client.left, client.bottom - client.top);
  else
    SetExtent(0, 0);
  SetResolution(gdi::ScreenDpiX(), gdi::ScreenDpiY());
}

ViewWnd::~ViewWnd() {
  if (map_) map_->Remove(this);
  if (pen_) gdi::DeleteObject(pen_);
  if (offscreen_) gdi::DeleteObject(offscreen_);
}

void ViewWnd::ApplyFont(FontEntry* font) {
  auto* gdiFont = dynamic_cast<GdiFont*>(font);
  if (hdc_ && gdiFont && gdiFont->Font()) gdi::SelectObject(hdc_, gdiFont->Font());
}

void ViewWnd::ApplyColor(ColorEntry* color) {
  uint32_t value = ColorOf(color);
  gdi::HPEN pen = gdi::CreatePen(gdi::kPsSolid, 0, value);
  if (hdc_) {
    gdi::SetTextColor(hdc_, value);
    gdi::SelectObject(hdc_, pen);
  }
  if (pen_) gdi::DeleteObject(pen_);
  pen_ = pen;
}

void ViewWnd::BeginPaint() {
  ResetDrawingState();
  if (!window_) return;
  hdc_ = wnd::GetDC(window_);
  gdi::SetBkMode(hdc_, gdi::kTransparent);
}

void ViewWnd::EndPaint() {
  if (hdc_) {
    DrawAutoScrollMark(hdc_);
    wnd::ReleaseDC(window_, hdc_);
    hdc_ = 0;
  }
  FinishPaint();
  // The outermost level is closed: nothing below uses the device any more.
  DeleteIfDestroyed();
}

void ViewWnd::FinishPaint() {
  if (TakePendingExtent())
    if (View* view = Client()) view->OnSize();
}

void ViewWnd::AddPaletteUser(DeviceRenderer* renderer) {
  paletteSources_.AddRenderer(renderer);
}

void ViewWnd::RemovePaletteUser(DeviceRenderer* renderer) {
  paletteSources_.RemoveByKey(renderer);
}

void ViewWnd::Destroy() {
  if (destroyed_ || closing_) return;
  if (map_) map_->Remove(this);
  closing_ = true;
  // The window is gone for the host at once; frames beneath a host call may still be drawing on
  // the device or laying out its view, which both go when they are done.
  TearDownWhenSafe([this] { FinishDestroy(); }, this, Client());
}

void ViewWnd::FinishDestroy() {
  // A view let go of before the window went still hears that its device is gone, on the
  // device: the rest waits behind it.
  if (LeavingClients() > 0) {
    RunWhenSafe([this] { FinishDestroy(); });
    return;
  }
  const bool now = messageDepth_ == 0 && DrawDepth() == 0;
  // Marked only when it waits: the view's last words open drawing levels of their own.
  if (!now) destroyed_ = true;
  if (View* client = Client()) {
    SetClient(nullptr);
    client->OnDeviceGone();
  }
  if (now) delete this;
}

bool ViewWnd::DeleteIfDestroyed() {
  if (!destroyed_ || messageDepth_ > 0 || DrawDepth() > 0) return false;
  delete this;
  return true;
}

FontEntry* ViewWnd::CreateFont(const char* face, uint16_t size, int italic, int bold) {
  GdiFontCache* cache = ScreenFontCache();
  return cache ? cache->Get(hdc_, face, size, italic, bold) : nullptr;
}

int ViewWnd::TextWidth(FontEntry* font, const char* text, int length) {
  if (!hdc_) return font->TextWidth(text, length);
  SelectFont(font);
  return GdiTextWidth(hdc_, text, length);
}

FontEntry* ViewWnd::DefaultFont(int italic, int bold) {
  return CreateFont("Courier New", 1000, italic, bold);
}

void ViewWnd::Show(int flag) {
  if (window_) wnd::ShowWindow(window_, flag != 0);
}

void ViewWnd::Invalidate() {
  if (window_) wnd::InvalidateRect(window_, nullptr, true);
}

void ViewWnd::BringToFront() {
  if (!window_) return;
  if (ViewHost* host = CurrentViewHost()) host->BringToTop(window_);
}

void ViewWnd::SetTickTimer(int on) {
  if (!window_) return;
  bool running = (flags_ & kTickRunning) != 0;
  if (on && !running) {
    wnd::SetTimer(window_, kTickTimer, kTimerPeriodMs);
    flags_ |= kTickRunning;
  } else if (!on && running) {
    wnd::KillTimer(window_, kTickTimer);
    flags_ &= ~kTickRunning;
  }
}

void ViewWnd::DrawLine(int x1, int y1, int x2, int y2) {
  if (!hdc_) return;
  gdi::POINT points[2] = {{x1, y1}, {x2, y2}};
  gdi::Polyline(hdc_, points, 2);
}

void ViewWnd::DrawRect(int left, int top, int right, int bottom) {
  if (!hdc_) return;
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(hdc_, gdi::GetStockObject(gdi::kNullBrush));
  gdi::Rectangle(hdc_, left, top, right + 1, bottom + 1);
  gdi::SelectObject(hdc_, oldBrush);
}

void ViewWnd::InvertRect(int left, int top, int right, int bottom) {
  if (hdc_) gdi::PatBlt(hdc_, left, top, right - left, bottom - top, gdi::Rop::kDstInvert);
}

void ViewWnd::DrawNotRect(int left, int top, int right, int bottom) {
  if (!hdc_) return;
  int oldMode = gdi::SetROP2(hdc_, gdi::kR2Not);
  DrawRect(left, top, right, bottom);
  gdi::SetROP2(hdc_, oldMode);
}

void ViewWnd::DrawFocusRect(int x1, int y1, int x2, int y2) {
  if (!hdc_ || (x1 == x2 && y1 == y2)) return;
  gdi::RECT rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  gdi::DrawFocusRect(hdc_, &rect);
}

void ViewWnd::FillRect(int left, int top, int right, int bottom, ColorEntry* color) {
  if (!hdc_) return;
  gdi::HBRUSH brush = gdi::CreateSolidBrush(ColorOf(color));
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(hdc_, brush);
  gdi::PatBlt(hdc_, left, top, right - left, bottom - top, gdi::Rop::kPatCopy);
  gdi::SelectObject(hdc_, oldBrush);
  gdi::DeleteObject(brush);
}

void ViewWnd::EraseRect(int left, int top, int right, int bottom) {
  if (!hdc_) return;
  gdi::COLORREF background = window_ ? wnd::ScreenBackground(window_) : gdi::RGB(255, 255, 255);
  if (background == gdi::RGB(255, 255, 255)) {
    gdi::PatBlt(hdc_, left, top, right - left, bottom - top, gdi::Rop::kWhiteness);
    return;
  }
  gdi::HBRUSH brush = gdi::CreateSolidBrush(background);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(hdc_, brush);
  gdi::PatBlt(hdc_, left, top, right - left, bottom - top, gdi::Rop::kPatCopy);
  gdi::SelectObject(hdc_, oldBrush);
  gdi::DeleteObject(brush);
}

void ViewWnd::SetTextColorOf(ColorEntry* color) {
  if (hdc_) gdi::SetTextColor(hdc_, ColorOf(color));
}

void ViewWnd::DrawText(int x, int baseline, const char* text, int length) {
  if (!hdc_) return;
  FontEntry* font = CurrentFont();
  int ascent = font ? font->Ascent() : 0;
  if (uint8_t shadow = Shadow()) {
    // 32-bit products: a 16-bit one would wrap for fonts above 4681 pixels.
    int32_t height = ascent + (font ? font->Descent() : 0);
    int32_t dx = ((shadow >> 4) - 8) * height / 56;
    int32_t dy = ((shadow & 0x0F) - 8) * height / 56;
    SetTextColorOf(CurrentShadowColor());
    gdi::TextOut(hdc_, x + dx, baseline + dy - ascent, text, length);
    SetTextColorOf(CurrentColor());
  }
  gdi::TextOut(hdc_, x, baseline - ascent, text, length);
}

void ViewWnd::DrawCell(gdi::HDC dc, const sys::Bitmap* bitmap, int cellWidth, int cellHeight,
                       int x, int y, bool firstColumn) {
  if (!dc || !bitmap || cellWidth <= 0 || cellHeight <= 0) return;
  PictureDc picture(dc, *bitmap);
  int sourceX = firstColumn ? 0 : cellWidth;
  // The lower row whitens where the icon is opaque, then the upper row's colours go in there.
  gdi::BitBlt(dc, x, y, cellWidth, cellHeight, picture.Dc(), sourceX, cellHeight,
              gdi::Rop::kSrcPaint);
  gdi::BitBlt(dc, x, y, cellWidth, cellHeight, picture.Dc(), sourceX, 0, gdi::Rop::kSrcAnd);
}

void ViewWnd::DrawIcon(int icon, int x, int y, int firstColumn) {
  ViewHost* host = CurrentViewHost();
  const sys::Bitmap* bitmap = host ? host->BuiltinBitmap(icon) : nullptr;
  if (!bitmap) return;
  DrawCell(hdc_, bitmap, bitmap->Width() / 2, bitmap->Height() / 2, x, y, firstColumn != 0);
}

void ViewWnd::DrawAutoScrollMark(gdi::HDC dc) {
  if (!AutoScrolling()) return;
  ViewHost* host = CurrentViewHost();
  DrawCell(dc, host ? host->OriginMark() : nullptr, kOriginMarkCell, kOriginMarkCell,
           autoOriginX_ - kOriginMarkCell / 2, autoOriginY_ - kOriginMarkCell / 2, true);
}

void ViewWnd::TileImage(DeviceRenderer* renderer) {
  if (!hdc_) return;
  int width = 0;
  int height = 0;
  gdi::HBITMAP bitmap = renderer ? renderer->AcquireBitmap(hdc_, &width, &height) : 0;
  if (!bitmap || width <= 0 || height <= 0) {
    if (bitmap) renderer->ReleaseBitmap(bitmap);
    EraseRect(0, 0, Width(), Height());
    return;
  }
  {
    PictureDc picture(hdc_, bitmap);
    for (int y = 0; y < Height(); y += height)
      for (int x = 0; x < Width(); x += width)
        gdi::BitBlt(hdc_, x, y, width, height, picture.Dc(), 0, 0, gdi::Rop::kSrcCopy);
  }
  renderer->ReleaseBitmap(bitmap);
}

void ViewWnd::SetHitCursor(int x, int y, int width, int hitKind, int height) {
  ViewHost* host = CurrentViewHost();
  int slot = CursorSlotOfHitKind(hitKind);
  const sys::Cursor* cursor = sys::ArrowCursor();
  if (slot >= 0 && host) cursor = host->NamedCursor(slot);
  if (host)
    host->SetViewCursor(window_, x, y, width, hitKind, height, cursor);
  else
    wnd::SetCursor(cursor);
}

void ViewWnd::Paint() {
  if (DrawDepth() > 0 || !window_) return;
  // What is drawn and copied stops at the client area: the extent comes from WM_SIZE's
  // parameter, which anyone may send with any size.
  gdi::RECT client{};
  wnd::GetClientRect(window_, &client);
  const int width = std::min(Width(), static_cast<int>(client.right - client.left));
  const int height = std::min(Height(), static_cast<int>(client.bottom - client.top));
  wnd::PAINTSTRUCT paint;
  if (width < 1 || height < 1) {
    wnd::BeginPaint(window_, &paint);
    wnd::EndPaint(window_, &paint);
    return;
  }
  gdi::HDC paintDc = wnd::BeginPaint(window_, &paint);
  ViewHost* host = CurrentViewHost();
  const bool offscreen = (flags_ & kOffscreenAllowed) && (!host || host->PaintsOffscreen());
  gdi::HDC memoryDc = 0;
  gdi::HBITMAP bitmap = 0;
  gdi::HGDIOBJ oldBitmap = 0;
  bool keptBitmap = false;
  if (offscreen) {
    memoryDc = gdi::CreateCompatibleDC(paintDc);
    // The bitmap stays for the next paint of the same size, so a paint costs no fresh pixels.
    keptBitmap = offscreen_ && offscreenWidth_ == width && offscreenHeight_ == height;
    if (!keptBitmap) {
      if (offscreen_) gdi::DeleteObject(offscreen_);
      offscreen_ = gdi::CreateCompatibleBitmap(paintDc, width, height);
      offscreenWidth_ = width;
      offscreenHeight_ = height;
    }
    bitmap = offscreen_;
    oldBitmap = gdi::SelectObject(memoryDc, bitmap);
    hdc_ = memoryDc;
  } else {
    hdc_ = paintDc;
  }
  AdjustDrawDepth(1);
  {
    // Whatever way the view's painting ends (a fatal error unwinds through it), the level
    // closes and the DCs go, so later paints of the window still happen.
    auto closeLevel = [&] {
      if (memoryDc) {
        gdi::SelectObject(memoryDc, oldBitmap);
        gdi::DeleteDC(memoryDc);
      }
      wnd::EndPaint(window_, &paint);
      hdc_ = 0;
      AdjustDrawDepth(-1);
    };
    struct Closer {
      decltype(closeLevel)& close;
      ~Closer() { close(); }
    } closer{closeLevel};
    ResetDrawingState();
    // The palette steps wait for the drawing layer's palettes; until then windows paint in RGB.
    gdi::SetBkMode(hdc_, gdi::kTransparent);
    View* view = Client();
    // A kept bitmap starts as a fresh one would, unless the view paints all of it anyway.
    if (keptBitmap && !(view && view->PaintsWholeDevice()))
      gdi::PatBlt(hdc_, 0, 0, width, height, gdi::Rop::kBlackness);
    if (flags_ & kFillBeforePaint) gdi::PatBlt(hdc_, 0, 0, width, height, gdi::Rop::kPatCopy);
    if (view) view->OnPaint();
    DrawAutoScrollMark(hdc_);
    if (offscreen) gdi::BitBlt(paintDc, 0, 0, width, height, memoryDc, 0, 0, gdi::Rop::kSrcCopy);
  }
  // The level is closed: a size change that came while painting reaches the view now.
  FinishPaint();
}

void ViewWnd::RepaintWithPalette(bool background) {
  const gdi::HPALETTE logical = paletteSources_.GetPalette();
  if (DrawDepth() > 0 || Width() < 1 || Height() < 1 || !logical) return;
  BeginDraw();
  // True-colour screens: the DC only records the palette realised.
  if (logical && Dc()) {
    gdi::SelectPalette(Dc(), logical, background);
    gdi::RealizePalette(Dc());
  }
  if (View* view = Client()) view->OnPaint();
  EndDraw();
}

}  // namespace vm
