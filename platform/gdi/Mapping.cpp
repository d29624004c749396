// DC mapping state and saved DC states.
#include <algorithm>
#include <string>

#include "gdi/DeviceTable.h"
#include "gdi/Gdi.h"

namespace vm::gdi {

// Answers the mode held before, or 0 for an unknown DC or a mode other than the two supported;
// such a call is neither logged nor passed on.
int SetMapMode(HDC handle, int mode) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || (mode != kMmText && mode != kMmAnisotropic)) return 0;
  if (HDC target = Record(dc, "SetMapMode " + std::to_string(mode))) SetMapMode(target, mode);
  const int previous = dc->mapping.mode;
  dc->mapping.mode = mode;
  return previous;
}

namespace {

// Common body of the four origin and extent setters: the field pointer says which pair of the
// mapping to change, and `again` is the public setter, called once more on the target of a
// recording DC. The previous pair comes from this DC, so the target's own is not asked for.
template <typename Pair>
bool SetPair(HDC handle, Pair Mapping::*field, const char* name, int x, int y,
             Pair* previous, bool (*again)(HDC, int, int, Pair*)) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return false;
  if (HDC target = Record(dc, std::string(name) + " " + std::to_string(x) + " " + std::to_string(y)))
    again(target, x, y, nullptr);
  Pair& value = dc->mapping.*field;
  // Must come before the assignment, since value is a reference into the live mapping.
  if (previous) *previous = value;
  value = Pair{x, y};
  return true;
}

}  // namespace

bool SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  return SetPair<POINT>(dc, &Mapping::windowOrg, "SetWindowOrgEx", x, y, previous, SetWindowOrgEx);
}
bool SetWindowExtEx(HDC dc, int x, int y, SIZE* previous) {
  // MapPoint divides by the window extent, so a zero is refused before it can be stored or logged.
  if (x == 0 || y == 0) return false;
  return SetPair<SIZE>(dc, &Mapping::windowExt, "SetWindowExtEx", x, y, previous, SetWindowExtEx);
}
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  return SetPair<POINT>(dc, &Mapping::viewportOrg, "SetViewportOrgEx", x, y, previous, SetViewportOrgEx);
}
bool SetViewportExtEx(HDC dc, int x, int y, SIZE* previous) {
  if (x == 0 || y == 0) return false;
  return SetPair<SIZE>(dc, &Mapping::viewportExt, "SetViewportExtEx", x, y, previous, SetViewportExtEx);
}

// Moves the point to the window origin, scales it in the anisotropic mode, then adds the viewport
// origin. With origins at 0, a window extent of 1000 and a viewport extent of 200, x 250 gives 250
// * 200 / 1000 = 50; the division drops the fraction towards zero. The text mode ignores the
// extents but still applies both origins.
POINT MapPoint(const Mapping& mapping, int x, int y) {
  int64_t dx = int64_t{x} - mapping.windowOrg.x;
  int64_t dy = int64_t{y} - mapping.windowOrg.y;
  if (mapping.mode == kMmAnisotropic) {
    // Multiplied before dividing to keep precision; a 33-bit signed difference times a 32-bit
    // extent still fits in 64 bits.
    dx = dx * mapping.viewportExt.cx / mapping.windowExt.cx;
    dy = dy * mapping.viewportExt.cy / mapping.windowExt.cy;
  }
  dx += mapping.viewportOrg.x;
  dy += mapping.viewportOrg.y;
  // Holding results within 2^27 either way lets callers subtract two mapped coordinates in an int
  // without overflow.
  auto clamp = [](int64_t v) { return static_cast<int>(v < -(1 << 27) ? -(1 << 27) : v > (1 << 27) ? (1 << 27) : v); };
  return {clamp(dx), clamp(dy)};
}

bool LPtoDP(HDC handle, POINT* points, int count) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || !points || count < 0) return false;
  for (int i = 0; i < count; ++i) points[i] = MapPoint(dc->mapping, points[i].x, points[i].y);
  return true;
}

int SaveDC(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return 0;
  if (HDC target = Record(dc, "SaveDC")) SaveDC(target);
  // Copied field by field: the recording flag, the playing count and the list of saves belong to
  // the live DC and are not part of a saved state.
  DeviceContext state;
  state.pen = dc->pen;
  state.brush = dc->brush;
  state.font = dc->font;
  state.textColor = dc->textColor;
  state.bkColor = dc->bkColor;
  state.bkMode = dc->bkMode;
  state.rop2 = dc->rop2;
  state.stretchMode = dc->stretchMode;
  state.position = dc->position;
  state.palette = dc->palette;
  state.mapping = dc->mapping;
  state.polyFillMode = dc->polyFillMode;
  state.textAlign = dc->textAlign;
  state.clipped = dc->clipped;
  state.clip = dc->clip;
  dc->saved.push_back(std::move(state));
  return static_cast<int>(dc->saved.size());
}

bool RestoreDC(HDC handle, int which) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || dc->saved.empty()) return false;
  const int depth = static_cast<int>(dc->saved.size());
  // A negative number counts back from the newest save, a positive one is a depth answered by
  // SaveDC. With three saves, -1 gives index 2 and 1 gives index 0.
  const int keep = which < 0 ? depth + which : which - 1;
  if (keep < 0 || keep >= depth) return false;
  if (HDC target = Record(dc, "RestoreDC " + std::to_string(which))) RestoreDC(target, which);
  // Moved out first, because the resize destroys this entry along with every later save.
  DeviceContext state = std::move(dc->saved[static_cast<size_t>(keep)]);
  dc->saved.resize(static_cast<size_t>(keep));
  // Objects deleted since the save are gone: the DC keeps what it holds for those.
  const bool wasRecording = dc->recording;
  dc->recording = false;  // the restore itself was logged once
  for (HGDIOBJ object : {state.pen, state.brush, state.font})
    if (FindObject(object)) SelectObject(handle, object);
  dc->recording = wasRecording;
  dc->textColor = state.textColor;
  dc->bkColor = state.bkColor;
  dc->bkMode = state.bkMode;
  dc->rop2 = state.rop2;
  dc->stretchMode = state.stretchMode;
  dc->position = state.position;
  dc->palette = state.palette;
  dc->mapping = state.mapping;
  dc->clipped = state.clipped;
  dc->clip = state.clip;
  dc->polyFillMode = state.polyFillMode;
  dc->textAlign = state.textAlign;
  return true;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return kRegionError;
  if (HDC target = Record(dc, "IntersectClipRect " + std::to_string(left) + " " + std::to_string(top) + " " +
                                  std::to_string(right) + " " + std::to_string(bottom)))
    IntersectClipRect(target, left, top, right, bottom);
  // The target above received the logical corners and maps them itself; here they become device
  // units. An extent of opposite sign flips an axis, hence the min and max below.
  const POINT a = MapPoint(dc->mapping, left, top), b = MapPoint(dc->mapping, right, bottom);
  RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (dc->clipped) {
    box.left = std::max(box.left, dc->clip.left);
    box.top = std::max(box.top, dc->clip.top);
    box.right = std::min(box.right, dc->clip.right);
    box.bottom = std::min(box.bottom, dc->clip.bottom);
  }
  // Disjoint rectangles leave an inverted box: 0..10 cut by 20..30 gives left 20 and right 10,
  // stored as the empty 20..20. Further cuts keep it empty.
  if (box.right < box.left) box.right = box.left;
  if (box.bottom < box.top) box.bottom = box.top;
  // Set for an empty box too, so the next call narrows that box instead of starting unclipped.
  dc->clipped = true;
  dc->clip = box;
  return box.right > box.left && box.bottom > box.top ? kSimpleRegion : kNullRegion;
}

}  // namespace vm::gdi
