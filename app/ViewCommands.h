// The engine calls behind the view commands that need more than one: graphic zoom by percent,
// a style's font size, and the texts of the date and time status panes.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "api/Vellumat.h"

namespace trevik {

// The engine's zoom level of 100 %, in 1/256 units.
inline constexpr VmWord kZoomLevel100 = 256;

// The zoom steps from level 256 a percent stands for: 12 -3, 25 -2, 50 -1, 200 +1, 400 +2;
// 100 and any other value none.
int ZoomStepsOfPercent(int percent);
// Zooms the window's graphic about its scroll position to the percent: nothing without a graphic
// (level 0); otherwise back to level 256 first, then the percent's steps.
void SetGraphicZoomPercent(VmHWnd window, int percent);
// Steps the window's graphic from level to 256 about (x, y): levels 128 192 256 384 512 take
// +2 +1 0 -1 -2 steps; any other level -1 step at 256 or more, else +2, and is read again.
void NormalizeGraphicZoom(VmHWnd window, VmWord level, VmWord x, VmWord y);

// The decimal number a text starts with ("12.5" 12); 0 for none ("Inherit").
int LeadingNumber(const char* text);
// The FONT-SIZE of the named style in the window's style sheet; 0 when the window has no style
// sheet, the style has no properties or sets no size.
int GetStyleFontSize(VmHWnd window, const std::string& style);
// Writes the FONT-SIZE text into the named style; false when it could not.
bool SetStyleFontSize(VmHWnd window, const std::string& style, const std::string& size);
// Redraws every view of the window's style sheet.
void RefreshStyleViews(VmHWnd window);

// The help file beside the program: trevik-help.html in the program's folder, or in the folder
// a test set (empty: the program's again).
std::string HelpFilePath();
void SetHelpFolder(std::string folder);

// "dd-mm-yyyy" and "h:mm" of a local time, as the status bar shows them.
std::string StatusDateText(const std::tm& time);
std::string StatusTimeText(const std::tm& time);
// The clock the status panes read; tests and scenario runs install a fixed one (none: the
// system's). Answers the previous one.
using StatusClock = std::function<std::time_t()>;
StatusClock SetStatusClock(StatusClock clock);
std::tm StatusNow();

}  // namespace trevik
