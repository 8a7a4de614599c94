#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The 28 settings of one user, in the order of the settings file. A fresh record is all zero,
// false and empty: a load that stops at a bad line leaves the later fields like that.
struct SettingsRecord
{
    static constexpr int kLineCount = 28;
    static constexpr int kFontSlots = 6;

    qint32 newCharacterColour = 0;
    qint32 familiarColour = 0;
    qint32 readColour = 0;
    qint32 currentColour = 0;
    QString readingBackground;
    QString practiceBackground;
    QString quizBackground;
    QString arithmeticBackground;
    bool weekdayAnnouncement = false;
    bool dateAnnouncement = false;
    bool hourlyOnly = false;
    QString announcementGreeting;
    qint16 autoPlaySpeed = 0;
    double syllableGap = 0;
    bool pickupDefault = false;
    bool femaleVoice = false;
    qint16 defaultLibrary = 0;
    bool timeFunctionsOff = false;
    QString alarmSound;
    qint16 pickupInterval = 0;
    std::array<QString, kFontSlots> fontSlots;
    bool announcementBeep = false;
    QString skinFile;

    static SettingsRecord defaults();

    bool operator==(const SettingsRecord &) const = default;
};
