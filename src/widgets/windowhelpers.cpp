/*
 * Helpers that place and mark windows: centring uses the window's frame on its own screen, or on
 * the primary screen, and the mode-switch variant centres once more when that screen's size next
 * changes.
 */
#include "widgets/windowhelpers.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

using namespace Qt::StringLiterals;

void CentreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center());
    // Only the left and top are clamped: a frame 1200 wide on a screen 1000 wide starting at 0
    // centres at -100, then moves to 0.
    frame.moveTo(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
    window->move(frame.topLeft());
}

void CentreOnScreenAfterModeSwitch(QWidget *window)
{
    CentreOnScreen(window);
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Single-shot, so only the first geometry change centres the window again.
    QObject::connect(
        screen, &QScreen::geometryChanged, window, [window] { CentreOnScreen(window); },
        Qt::SingleShotConnection);
}

void SetProgramIcon(QWidget *window)
{
    const QString path = QCoreApplication::applicationFilePath() + u".ico"_s;
    if (!QFileInfo::exists(path))
        return;
    const QIcon icon(path);
    // An icon with no available sizes means the file held no image that could be read.
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        window->setWindowIcon(icon);
}
