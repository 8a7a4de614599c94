#pragma once

#include "core/runstate.h"

#include <QString>

class DisplayMode;
class Prompter;

// SetFullScreenDisplay and RestoreDisplay: a temporary change of the display mode, with the
// error box that asks the parent to restore the screen by hand when the desktop refuses.
namespace DisplaySwitch {

constexpr auto kFailedTitle = u"设置分辨率时出错!--请手动还原分辨率";

QString failedText(const DisplayModeRecord &requested);

// The smallest mode the display is ever changed to: a smaller one leaves no room for the
// program's windows, and a file asking for it is damaged, not a wish.
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 480;

// Changes the display to the mode; false (after the box) when the change failed, or when the
// mode is below kMinWidth × kMinHeight and is refused without being tried.
bool change(DisplayMode *display, Prompter *prompter, const DisplayModeRecord &requested);

// 800 × 600 with the record's colour depth and refresh rate.
bool SetFullScreenDisplay(DisplayMode *display, Prompter *prompter,
                          const DisplayModeRecord &record);
bool RestoreDisplay(DisplayMode *display, Prompter *prompter, const DisplayModeRecord &record);

} // namespace DisplaySwitch
