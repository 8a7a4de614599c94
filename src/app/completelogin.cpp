/*
 * Runs the login's file and screen steps: an autostart entry for a user who has no settings file,
 * the lesson library copied when it is missing, and the screen's mode recorded in the run state.
 */
#include "app/completelogin.h"

#include "platform/autostart.h"
#include "settings/usersettings.h"
#include "users/userstore.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <cmath>

using namespace Qt::StringLiterals;

namespace LoginCompletion {

void ensureAutostart(Autostart &autostart, const QString &executable)
{
    const QString command = Autostart::commandFor(executable, u"-k"_s);
    const auto stored = autostart.read();
    // An entry that is missing or holds any other command is overwritten.
    if (!stored || *stored != command)
        autostart.write(command); // a failed write is ignored: the start goes on
}

void ensureLessonLibrary(const QString &programFolder, const QString &userFolder)
{
    if (!QFileInfo::exists(QDir(userFolder).filePath(u"hanzi.txt"_s)))
        UserStore::copyTemplateLibrary(programFolder, userFolder);
}

DisplayModeRecord captureDisplayMode(const QScreen *screen)
{
    DisplayModeRecord mode;
    // Without a screen, the record stays default-constructed.
    if (!screen)
        return mode;
    const qreal ratio = screen->devicePixelRatio();
    // Geometry is in device-independent pixels; multiplying by the ratio gives device pixels, so
    // 1280 at a ratio of 1.5 becomes 1920.
    mode.width = qint32(std::lround(screen->geometry().width() * ratio));
    mode.height = qint32(std::lround(screen->geometry().height() * ratio));
    mode.colourDepth = qint16(screen->depth());
    mode.refreshRate = qint32(std::lround(screen->refreshRate()));
    return mode;
}

void prepare(RunState &state, Autostart *autostart, const QString &programFolder,
             const QString &executable, const QScreen *screen)
{
    const QString settingsFile = UserSettings::filePath(state.userFolder, state.currentUserName());
    // The autostart step runs only when an Autostart was given and the user has no settings file
    // yet.
    if (autostart && !QFileInfo::exists(settingsFile))
        ensureAutostart(*autostart, executable);
    ensureLessonLibrary(programFolder, state.userFolder);
    state.displayMode = captureDisplayMode(screen);
}

} // namespace LoginCompletion
