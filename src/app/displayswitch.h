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

// Changes the display to the mode; false (after the box) when the change failed.
bool change(DisplayMode *display, Prompter *prompter, const DisplayModeRecord &requested);

// 800 × 600 with the record's colour depth and refresh rate.
bool SetFullScreenDisplay(DisplayMode *display, Prompter *prompter,
                          const DisplayModeRecord &record);
bool RestoreDisplay(DisplayMode *display, Prompter *prompter, const DisplayModeRecord &record);

} // namespace DisplaySwitch
