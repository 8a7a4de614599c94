/*
 * Runs the settings window's save as a fixed sequence of caller-supplied steps, gated by the
 * change flags that the load and edits set. The order is: begin at load start, finishLoad at its
 * end, then markSettings and markUsers during editing. After that, run does the save and
 * clearChanges runs after the close. Each step's name is recorded before it is tried, so the
 * outcome shows how far the save got. The static texts build the messages the window shows for the
 * two kinds of write failure.
 */
#include "settings/settingssave.h"

#include <QDir>

using namespace Qt::StringLiterals;

void SettingsSave::begin()
{
    // Clearing loaded here means the controls being filled during the load cannot set the change
    // flags.
    loaded = false;
    saveOnClose = true;
    settingsChanged = false;
    usersChanged = false;
}

void SettingsSave::markSettings()
{
    // A change before finishLoad is ignored, so loading values into the controls is not taken for
    // an edit.
    if (loaded)
        settingsChanged = true;
}

void SettingsSave::markUsers()
{
    if (loaded)
        usersChanged = true;
}

void SettingsSave::clearChanges()
{
    settingsChanged = false;
    usersChanged = false;
}

SettingsSave::Outcome SettingsSave::run(const Steps &steps, bool eventsChanged, bool parentChanged)
{
    Outcome outcome;
    // Cleared before any step, so even a failed save is not repeated by the close box.
    saveOnClose = false;
    // Returns at once, so no later step runs. The failing step's name is already in stepsRun
    // because each name is appended before its step is tried.
    const auto failed = [&outcome] {
        outcome.end = End::SaveError;
        return outcome;
    };
    if (settingsChanged) {
        outcome.stepsRun.append(u"settings"_s);
        if (steps.writeSettings && !steps.writeSettings())
            return failed();
    }
    // Runs on every save and cannot fail the save; a missing step is simply skipped.
    outcome.stepsRun.append(u"autostart"_s);
    if (steps.syncAutostart)
        steps.syncAutostart();
    if (usersChanged) {
        outcome.stepsRun.append(u"users"_s);
        // Unlike the other writes, a failed user list only sets the flag and the save goes on to
        // events and parent.
        if (steps.writeUserList && !steps.writeUserList())
            outcome.userListFailed = true;
    }
    if (eventsChanged) {
        outcome.stepsRun.append(u"events"_s);
        if (steps.writeEvents && !steps.writeEvents())
            return failed();
    }
    outcome.stepsRun.append(u"parent"_s);
    // The parent step runs every time, and its failure ends the save like the settings and events
    // writes.
    if (steps.writeParentFile && !steps.writeParentFile())
        return failed();
    // Saved needs at least one change flag. With none, the end stays Quiet even though autostart
    // and parent ran. A user-list failure with usersChanged still ends as Saved, with
    // userListFailed set.
    if (usersChanged || eventsChanged || settingsChanged || parentChanged)
        outcome.end = End::Saved;
    return outcome;
}

// The '\r' puts the caller's message on its own line after the folder sentence.
QString SettingsSave::saveErrorText(const QString &userFolder, const QString &saveErrorMessage)
{
    // The user folder already ends in the user's name: it names both.
    return u"文件夹：【"_s + QDir::toNativeSeparators(userFolder) + u"】--不存在！请手工创建！"_s
        + u'\r' + saveErrorMessage;
}

QString SettingsSave::userListMissingText(const QString &programFolder,
                                          const QString &saveErrorMessage)
{
    // The folder is shown with native separators, followed by the fixed "/user/" part and then,
    // after '\r', the caller's message.
    return u"文件夹"_s + QDir::toNativeSeparators(programFolder) + u"/user/ 不存在"_s + u'\r'
        + saveErrorMessage;
}
