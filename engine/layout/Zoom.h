// The zoom percentage, a part of the drawing level (DrawingLevel.h), and the font-size limits
// that scaling obeys. The formatter pushes each style's FONT-SCALE with the style's format; the
// navigator and page formatters push their scales and set their size limits for the length of a
// pass.
#pragma once

#include <cstdint>

namespace vm {

inline constexpr int16_t kZoomNormal = 100;
inline constexpr int16_t kZoomMax = 32767;
inline constexpr uint16_t kDefaultMinFontSize = 600;    // 6 points
inline constexpr uint16_t kDefaultMaxFontSize = 19200;  // 192 points

int16_t CurrentZoom();
// Percent 0 changes nothing; otherwise the level in force is saved and the zoom becomes
// percent x zoom / 100, kept within 1..32767 so nested scales neither wrap nor reach 0.
void ZoomPush(int percent);
// Percent 0 changes nothing; otherwise the saved level comes back (when the current level is a
// zoom's).
void ZoomPop(int percent);

// A size in hundredths of a point, scaled by the zoom and held within the limits.
uint16_t ScaleFontSize(uint16_t size);
uint16_t MinFontSize();
uint16_t MaxFontSize();
void SetFontSizeLimits(uint16_t minSize, uint16_t maxSize);

// A push that pops on every way out of its scope.
class ScopedZoom {
 public:
  explicit ScopedZoom(int percent) : percent_(percent) { ZoomPush(percent); }
  ~ScopedZoom() { ZoomPop(percent_); }
  ScopedZoom(const ScopedZoom&) = delete;
  ScopedZoom& operator=(const ScopedZoom&) = delete;

 private:
  int percent_;
};

}  // namespace vm
