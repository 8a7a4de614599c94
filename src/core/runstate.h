#pragma once

#include "core/characterrecords.h"
#include "core/lessontable.h"
#include "core/usertable.h"
#include "settings/settingsrecord.h"

#include <QList>
#include <QString>

// The screen's mode as captured at login: restored after the full-screen desk changed it.
struct DisplayModeRecord
{
    qint32 width = 0;
    qint32 height = 0;
    qint16 colourDepth = 0;
    qint32 refreshRate = 0;
    bool operator==(const DisplayModeRecord &) const = default;
};

// What the speaker pauses while it speaks and resumes afterwards.
enum class SoundOwner : int {
    None = 0,
    MainAutoPlay = 1,
    ReadingAutoPlay = 2,
    MainRepetition = 3,
    Abort = 10,
};

// The values every window shares for the whole run. The one program-wide object: created in
// main, handed down by reference, changed by the code that owns each value.
struct RunState
{
    static constexpr auto kProgramTitle = u"Miroka";
    static constexpr int kMaxLessons = 100;

    static QString programTitle();
    // The project's version ("2.1.652"), which the build gives from project() in CMakeLists.txt.
    static QString version();

    // The seven lines shown whenever a user file cannot be written.
    static QString buildSaveErrorMessage();

    UserTable users;
    qint16 currentUser = 0;
    QString userFolder;
    bool fullScreen = false;
    bool exitAllowed = false;
    bool shuttingDown = false;
    SoundOwner soundOwner = SoundOwner::None;
    bool speechBusy = false;
    bool femaleVoice = false;
    bool popupSwitch = true;
    LessonTable lessons;
    CharacterRecords records; // the familiar and the new set
    DisplayModeRecord displayMode;
    bool map3d = false;
    QString saveErrorMessage;

    // The main window's state that other windows read.
    bool starting = false;
    bool parentVerified = false;

    // The user's settings, loaded by the main window.
    SettingsRecord settings;

    // The logged-in user's name, empty when nobody is logged in yet.
    QString currentUserName() const;
};
