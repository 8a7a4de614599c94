/*
 * Builds the platform mode from a record, tries it only when it is at least 640 × 480, and shows
 * the error box through the prompter on any failure. The two entry points differ only in the size
 * they request.
 */
#include "app/displayswitch.h"

#include "platform/displaymode.h"
#include "platform/prompter.h"

using namespace Qt::StringLiterals;

namespace DisplaySwitch {

QString failedText(const DisplayModeRecord &requested)
{
    return u"很抱歉！不能自动还原分辨率，请重新运行本程序可以恢复！\r\n分辨率："_s
        + QString::number(requested.width) + u"×"_s + QString::number(requested.height)
        + u"  颜色："_s + QString::number(requested.colourDepth) + u"位 刷新率："_s
        + QString::number(requested.refreshRate);
}

bool change(DisplayMode *display, Prompter *prompter, const DisplayModeRecord &requested)
{
    const DisplayMode::Mode mode {requested.width, requested.height, requested.colourDepth,
                                  requested.refreshRate};
    const bool bigEnough = requested.width >= kMinWidth && requested.height >= kMinHeight;
    // A null display counts as a failed change, and without a prompter the failure is silent.
    if (bigEnough && display && display->set(mode))
        return true;
    if (prompter)
        prompter->message(failedText(requested), QString::fromUtf16(kFailedTitle),
                          Prompter::Icon::Error);
    return false;
}

bool SetFullScreenDisplay(DisplayMode *display, Prompter *prompter, const DisplayModeRecord &record)
{
    DisplayModeRecord small = record;
    small.width = 800;
    small.height = 600;
    return change(display, prompter, small);
}

bool RestoreDisplay(DisplayMode *display, Prompter *prompter, const DisplayModeRecord &record)
{
    return change(display, prompter, record);
}

} // namespace DisplaySwitch
