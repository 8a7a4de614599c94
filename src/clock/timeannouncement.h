#pragma once

#include <QDateTime>
#include <QString>

struct SettingsRecord;

// The sentence the clock speaks on the hour (and on the half hour when wanted), handed to the
// text speaker, which reads the numbers as words.
class TimeAnnouncement
{
public:
    struct Options
    {
        bool date = false;
        bool weekday = true;
        bool hourlyOnly = true;
        bool beep = true;
        QString greeting;

        static Options fromSettings(const SettingsRecord &settings);
    };

    // The opening: greeting, "今天是", the date and the weekday, as the options want them.
    static QString leadIn(const QDate &today, const Options &options);
    // The hour as it is written for the speaker: two o'clock is 两点, never 二点.
    static QString hour(int hour);
    // What the clock says at that moment; empty when it says nothing (not a full or, when
    // wanted, half hour, or not its first second).
    static QString sentence(const QDateTime &now, const Options &options);
    // The settings window's "测试": the sentence for any moment, with the minutes when the
    // moment is neither the full nor (when wanted) the half hour.
    static QString testSentence(const QDateTime &now, const Options &options);
};
