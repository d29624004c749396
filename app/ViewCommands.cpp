/*
 * Sets the zoom of a window's graphic, reads and writes a style's font size, and formats the date
 * and time for the status bar. Zoom steps count from level 256, so SetGraphicZoomPercent first has
 * NormalizeGraphicZoom return the graphic there. Font sizes pass through the property array of a
 * style in the window's style sheet, and redrawing is a separate call to RefreshStyleViews. The
 * only state kept between calls is the clock that SetStatusClock swaps and StatusNow reads.
 */
#include "ViewCommands.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "EngineProps.h"
#include "EngineHandle.h"
#include "EngineStubs.h"

namespace trevik {
namespace {

// FONT-SIZE: property 7 of group 1 of the style property arrays.
constexpr VmWord kFontGroup = 1;
constexpr VmWord kFontSizeProperty = 7;

StatusClock& Clock() {
  static StatusClock clock;
  return clock;
}

}  // namespace

// 100 and unlisted percents both give 0, so SetGraphicZoomPercent leaves the graphic where
// normalizing put it.
int ZoomStepsOfPercent(int percent) {
  switch (percent) {
    case 12: return -3;
    case 25: return -2;
    case 50: return -1;
    case 200: return 1;
    case 400: return 2;
    default: return 0;
  }
}

void NormalizeGraphicZoom(VmHWnd window, VmWord level, VmWord x, VmWord y) {
  static constexpr std::pair<VmWord, int> kGrid[] = {
      {128, 2}, {192, 1}, {256, 0}, {384, -1}, {512, -2}};
  // Each step off the grid moves towards it; the bound only stops an engine that does not move.
  for (int round = 0; round < 64 && level; ++round) {
    for (const auto& [gridLevel, steps] : kGrid) {
      if (level != gridLevel) continue;
      if (steps) CallVmZoomGraphicSteps(window, x, y, steps);
      return;
    }
    // Level 300 goes one step down and level 100 two up; the level read back is then looked up in
    // the grid again. A level of 0 ends the loop.
    CallVmZoomGraphicSteps(window, x, y, level >= kZoomLevel100 ? -1 : 2);
    level = CallVmGetGraphicZoom(window);
  }
}

void SetGraphicZoomPercent(VmHWnd window, int percent) {
  // The scroll position is read before any zooming, so both moves turn about the same point. From
  // level 512 to 200 percent the steps are -2, then +1.
  const VmWord x = CallVmGetGraphicScrollX(window);
  const VmWord y = CallVmGetGraphicScrollY(window);
  const VmWord level = CallVmGetGraphicZoom(window);
  if (level == 0) return;
  NormalizeGraphicZoom(window, level, x, y);
  if (int steps = ZoomStepsOfPercent(percent)) CallVmZoomGraphicSteps(window, x, y, steps);
}

int LeadingNumber(const char* text) {
  if (!text) return 0;
  int value = 0;
  // The bound stops the value before it can overflow: "1234567" gives 123456. The cast is needed
  // because isdigit is undefined for negative characters.
  for (const char* p = text; std::isdigit(static_cast<unsigned char>(*p)) && value < 100000; ++p)
    value = value * 10 + (*p - '0');
  return value;
}

int GetStyleFontSize(VmHWnd window, const std::string& style) {
  CEngineHandle sheet(CallVmGetViewSsh(window));
  if (!sheet.IsValid()) return 0;
  EngineProps props;
  if (!CallVmGetStyleProps(sheet.Get(), style.c_str(), 0, nullptr, props.Array())) return 0;
  return LeadingNumber(CallVmGetProp(props.Array(), kFontGroup, kFontSizeProperty));
}

bool SetStyleFontSize(VmHWnd window, const std::string& style, const std::string& size) {
  CEngineHandle sheet(CallVmGetViewSsh(window));
  if (!sheet.IsValid()) return false;
  EngineProps props;
  // Loading the present properties first lets the write below carry them along with the new size.
  // The answer is not checked, so a failed read does not end the call.
  CallVmGetStyleProps(sheet.Get(), style.c_str(), 0, nullptr, props.Array());
  if (!CallVmSetProp(props.Array(), kFontGroup, kFontSizeProperty, size.c_str())) return false;
  return CallVmSetStyleProps(sheet.Get(), style.c_str(), 0, nullptr, props.Array()) != 0;
}

void RefreshStyleViews(VmHWnd window) {
  CEngineHandle sheet(CallVmGetViewSsh(window));
  if (sheet.IsValid()) CallVmRefreshSshViews(sheet.Get());
}

std::string StatusDateText(const std::tm& time) {
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900: day 7, month 2, year 105 reads "07-03-2005".
  std::snprintf(text, sizeof text, "%02d-%02d-%d", time.tm_mday, time.tm_mon + 1,
                time.tm_year + 1900);
  return text;
}

std::string StatusTimeText(const std::tm& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", time.tm_hour, time.tm_min);
  return text;
}

StatusClock SetStatusClock(StatusClock clock) {
  // The old clock is moved out before the new one replaces it, so a caller can put it back later.
  StatusClock previous = std::move(Clock());
  Clock() = std::move(clock);
  return previous;
}

std::tm StatusNow() {
  const std::time_t now = Clock() ? Clock()() : std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, not a shared static one.
  localtime_r(&now, &local);
  return local;
}

}  // namespace trevik
