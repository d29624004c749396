// Invalidation, WM_PAINT and the backing images.
#include "wnd/Paint.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gdi/BitmapCrop.h"
#include "wnd/Messages.h"
#include "wnd/WindowTable.h"

namespace vm::wnd {

namespace {

// The smallest rectangle around both, including area in neither: (0,0,10,10) and (50,50,60,60)
// give (0,0,60,60).
gdi::RECT Union(const gdi::RECT& a, const gdi::RECT& b) {
  return gdi::RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

void NotifyImageChanged(WindowHandle window) {
  if (Backend* backend = CurrentBackend()) backend->ImageChanged(window);
}

}  // namespace

void SyncImage(WindowRecord& record) {
  // An outstanding DC has the image selected, so it must not be replaced now. ReleaseDC calls here
  // again, and the change takes effect when the last DC is back.
  if (!record.dcs.empty()) return;
  int width = record.clientWidth;
  int height = record.clientHeight;
  // Comparing sizes is not enough: DropImage clears the image but leaves the recorded size, and
  // the last test makes such a window get a new image.
  if (width == record.imageWidth && height == record.imageHeight && (record.image != 0) == (width > 0 && height > 0)) {
    return;
  }
  // Shrinking (scroll bars coming, the window made smaller) keeps the pixels that stay.
  if (record.image && width > 0 && height > 0 && gdi::CropBitmapInPlace(record.image, width, height)) {
    record.imageWidth = width;
    record.imageHeight = height;
    return;
  }
  gdi::HBITMAP image = width > 0 && height > 0 ? gdi::CreateCompatibleBitmap(0, width, height) : 0;
  if (image) {
    gdi::HDC target = gdi::CreateCompatibleDC(0);
    gdi::SelectObject(target, image);
    gdi::HBRUSH brush = gdi::CreateSolidBrush(BackgroundOf(record));
    gdi::RECT whole{0, 0, width, height};
    gdi::FillRect(target, &whole, brush);
    if (record.image) {
      gdi::HDC source = gdi::CreateCompatibleDC(0);
      gdi::SelectObject(source, record.image);
      // Copies only the part both sizes share. Going from 100x80 to 120x60 keeps 100x60 pixels,
      // and the 20 new columns at the right show the background filled above.
      gdi::BitBlt(target, 0, 0, std::min(width, record.imageWidth), std::min(height, record.imageHeight), source, 0, 0,
                  gdi::Rop::kSrcCopy);
      gdi::DeleteDC(source);
    }
    // Both DCs are gone before the old image is deleted, so neither still has it selected.
    gdi::DeleteDC(target);
    gdi::DeleteObject(brush);
  }
  if (record.image) gdi::DeleteObject(record.image);
  record.image = image;
  record.imageWidth = image ? width : 0;
  record.imageHeight = image ? height : 0;
}

void DropImage(WindowRecord& record) {
  for (const OutstandingDc& dc : record.dcs) {
    // Without recording, handed and memory are the same handle, and the test keeps it from being
    // deleted twice. With recording, the outer DC goes before the memory DC it was made on.
    if (dc.handed != dc.memory) gdi::DeleteDC(dc.handed);
    gdi::DeleteDC(dc.memory);
  }
  record.dcs.clear();
  if (record.image) gdi::DeleteObject(record.image);
  record.image = 0;
}

bool InvalidateRect(WindowHandle window, const gdi::RECT* rect, bool erase) {
  WindowRecord* record = FindWindow(window);
  if (!record) return false;
  gdi::RECT client{0, 0, record->clientWidth, record->clientHeight};
  gdi::RECT area = client;
  if (rect) {
    // Cuts the request to the client area: in a 100x100 client, (-5,10,50,200) becomes
    // (0,10,50,100). If nothing is left, the call succeeds but changes nothing, and its erase
    // request is dropped too.
    area = gdi::RECT{std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, client.right),
                     std::min(rect->bottom, client.bottom)};
    if (area.left >= area.right || area.top >= area.bottom) return true;
  }
  // The stored rectangle counts only while the window is invalid; otherwise the new area replaces
  // it.
  record->update = record->invalid ? Union(record->update, area) : area;
  record->invalid = true;
  // An erase request holds until the window is validated; a later call without one does not cancel
  // it.
  record->erase = record->erase || erase;
  if (Backend* backend = CurrentBackend()) backend->WorkPending();
  return true;
}

bool ValidateRect(WindowHandle window) {
  WindowRecord* record = FindWindow(window);
  if (!record) return false;
  record->invalid = false;
  record->erase = false;
  record->update = gdi::RECT{};
  return true;
}

bool GetUpdateRect(WindowHandle window, gdi::RECT* rect) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return false;
  if (rect) *rect = record->invalid ? record->update : gdi::RECT{};
  return record->invalid;
}

bool UpdateWindow(WindowHandle window) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return false;
  // A hidden window stays invalid and the answer is still true, so true does not mean that
  // anything was painted.
  if (record->invalid && IsWindowVisible(window)) SendMessage(window, kWmPaint, 0, 0);
  return true;
}

gdi::HDC GetDC(WindowHandle window) {
  WindowRecord* record = FindWindow(window);
  if (!record) return 0;
  OutstandingDc dc;
  dc.memory = gdi::CreateCompatibleDC(0);
  // With an empty client area there is no image, yet the caller still gets a DC and must release
  // it.
  if (record->image) gdi::SelectObject(dc.memory, record->image);
  // The caller draws on the handed DC, while the image is selected in the memory DC. With
  // recording on these differ, and both are kept so that they can be deleted together.
  dc.handed = record->recording ? gdi::CreateRecordingDC(dc.memory) : dc.memory;
  record->dcs.push_back(dc);
  return dc.handed;
}

bool ReleaseDC(WindowHandle window, gdi::HDC handle) {
  WindowRecord* record = FindWindow(window);
  if (!record) return false;
  auto found = std::find_if(record->dcs.begin(), record->dcs.end(),
                            [&](const OutstandingDc& dc) { return dc.handed == handle; });
  // A handle that is not out for this window, such as one already released, changes nothing and
  // notifies nobody.
  if (found == record->dcs.end()) return false;
  if (found->handed != found->memory) {
    // The log lives in the recording DC, so it is read before that DC is deleted.
    record->drawingLog += gdi::RecordingLog(found->handed);
    gdi::DeleteDC(found->handed);
  }
  gdi::DeleteDC(found->memory);
  record->dcs.erase(found);
  // Must follow the erase, since SyncImage does nothing while a DC is listed. The back end is told
  // last, so it sees the image at its final size.
  SyncImage(*record);
  NotifyImageChanged(window);
  return true;
}

gdi::HDC BeginPaint(WindowHandle window, PAINTSTRUCT* paint) {
  WindowRecord* record = FindWindow(window);
  if (!record || !paint) return 0;
  // The rectangle and the erase flag are taken before ValidateRect clears them.
  paint->rcPaint = record->invalid ? record->update : gdi::RECT{};
  bool erase = record->erase;
  ValidateRect(window);
  paint->hdc = GetDC(window);
  // The DC is obtained first because its handle travels in the message. If no erase was asked,
  // nothing is sent and fErase is false.
  paint->fErase = erase && SendMessage(window, kWmEraseBkgnd, static_cast<uintptr_t>(paint->hdc), 0) == 0;
  return paint->hdc;
}

bool EndPaint(WindowHandle window, const PAINTSTRUCT* paint) {
  // Only gives the DC back; BeginPaint has already validated, and anything invalidated since then
  // stays pending.
  return paint && ReleaseDC(window, paint->hdc);
}

gdi::HBITMAP WindowImage(WindowHandle window) {
  const WindowRecord* record = FindWindow(window);
  return record ? record->image : 0;
}

bool SaveWindowPng(WindowHandle window, const std::string& path) {
  gdi::HBITMAP image = WindowImage(window);
  return image && gdi::WritePng(image, path);
}

namespace {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Copies the window's image to (x, y) of the canvas inside the clip, then its shown children
// inside the part of its client area that the clip leaves.
void ComposeInto(WindowHandle window, int x, int y, gdi::RECT clip, Canvas& canvas) {
  const WindowRecord* record = FindWindow(window);
  // A hidden window ends the walk here, so its descendants are left out even if their own visible
  // bit is set.
  if (!record || !(record->style & kWsVisible)) return;
  // The clip only shrinks on the way down, and it starts as the canvas, so pixel indexes stay
  // inside the canvas. A child at x 80 and 50 wide on a 100-wide canvas is drawn in columns 80 to
  // 99.
  clip = gdi::RECT{std::max(clip.left, x), std::max(clip.top, y), std::min(clip.right, x + record->clientWidth),
                   std::min(clip.bottom, y + record->clientHeight)};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  if (record->image && gdi::GetBitmapPixels(record->image, &width, &height, &pixels)) {
    // The image lags the client size while a DC is out: what it lacks stays as below.
    for (int row = clip.top; row < std::min(clip.bottom, y + height); ++row) {
      for (int column = clip.left; column < std::min(clip.right, x + width); ++column) {
        canvas.pixels[static_cast<size_t>(row) * canvas.width + column] =
            pixels[static_cast<size_t>(row - y) * width + (column - x)];
      }
    }
  }
  // Children come after the window's own pixels and in list order, so later siblings overwrite
  // earlier ones.
  for (WindowHandle child : record->children) {
    const WindowRecord* childRecord = FindWindow(child);
    if (childRecord) ComposeInto(child, x + childRecord->rect.left, y + childRecord->rect.top, clip, canvas);
  }
}

}  // namespace

gdi::HBITMAP ComposeWindowImage(WindowHandle window) {
  const WindowRecord* record = FindWindow(window);
  if (!record || !record->image) return 0;
  Canvas canvas;
  // The canvas starts as the window's own pixels and takes its size from the image, which may
  // differ from the client size while a DC is out.
  if (!gdi::GetBitmapPixels(record->image, &canvas.width, &canvas.height, &canvas.pixels)) return 0;
  // The window itself counts as shown: a hidden frame may still be photographed.
  for (WindowHandle child : record->children) {
    if (const WindowRecord* childRecord = FindWindow(child))
      ComposeInto(child, childRecord->rect.left, childRecord->rect.top, gdi::RECT{0, 0, canvas.width, canvas.height},
                  canvas);
  }
  return gdi::CreateBitmapFromPixels(canvas.width, canvas.height, canvas.pixels);
}

bool SaveComposedWindowPng(WindowHandle window, const std::string& path) {
  gdi::HBITMAP image = ComposeWindowImage(window);
  if (!image) return false;
  bool saved = gdi::WritePng(image, path);
  // The composed bitmap belongs to this function and is deleted whether or not the write
  // succeeded.
  gdi::DeleteObject(image);
  return saved;
}

bool RecordDrawing(WindowHandle window, bool on) {
  WindowRecord* record = FindWindow(window);
  if (!record) return false;
  // Affects only DCs taken from now on; those already out stay as they were made.
  record->recording = on;
  return true;
}

std::string DrawingLog(WindowHandle window) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return {};
  std::string log = record->drawingLog;
  // Adds the logs of recording DCs still out, which join drawingLog only on release. Released DCs
  // therefore come first, even if one still out was taken earlier.
  for (const OutstandingDc& dc : record->dcs) {
    if (dc.handed != dc.memory) log += gdi::RecordingLog(dc.handed);
  }
  return log;
}

void ClearDrawingLog(WindowHandle window) {
  WindowRecord* record = FindWindow(window);
  if (!record) return;
  record->drawingLog.clear();
  // Logs of DCs still out are emptied as well, or their old entries would come back on release.
  for (const OutstandingDc& dc : record->dcs) {
    if (dc.handed != dc.memory) gdi::ClearRecordingLog(dc.handed);
  }
}

}  // namespace vm::wnd
