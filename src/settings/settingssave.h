#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The settings window's state between its load and its close, and the order of its save: which
// of the four groups (settings file, user list, events file, parent file) changed, and which
// files a save therefore writes. The window supplies the steps and shows the outcome.
class SettingsSave
{
public:
    static constexpr auto kSavedMessage = u"OK!保存完毕";
    static constexpr auto kSaveErrorTitle = u"保存文件错误！";

    // Set at the very end of the load: before it, no click or change counts as an edit.
    bool loaded = false;
    // Set when the load starts; cleared by the save and cancel buttons. The close box saves first
    // while it is set.
    bool saveOnClose = false;
    bool settingsChanged = false;
    bool usersChanged = false;

    // The load starts: save on close set, everything else cleared.
    void begin();
    void finishLoad() { loaded = true; }
    void markSettings();
    void markUsers();
    // After the close: nothing counts as changed any more.
    void clearChanges();

    // The steps of a save; each returning false when its file could not be written.
    struct Steps
    {
        std::function<bool()> writeSettings; // copy the controls, then SaveUserSettings
        std::function<void()> syncAutostart; // every save
        std::function<bool()> writeUserList; // SaveUserList
        std::function<bool()> writeEvents;
        std::function<bool()> writeParentFile; // every save; the parent tab knows whether to
    };

    enum class End {
        Quiet, // nothing worth a message was written
        Saved, // "OK!保存完毕"
        SaveError, // a file could not be written: the save error, the later steps skipped
    };
    struct Outcome
    {
        End end = End::Quiet;
        bool userListFailed = false; // the user list message, the save went on
        QStringList stepsRun; // "settings", "autostart", "users", "events", "parent"
    };

    // The save, in order. eventsChanged and parentChanged are the tabs' own change flags, taken
    // before their files are written.
    Outcome run(const Steps &steps, bool eventsChanged, bool parentChanged);

    // The text of the save error, naming the user folder (which ends in the user's name).
    static QString saveErrorText(const QString &userFolder, const QString &saveErrorMessage);
    // The plain message when the user list cannot be written.
    static QString userListMissingText(const QString &programFolder,
                                       const QString &saveErrorMessage);
};
