#pragma once

#include <QDateTime>
#include <QString>

// A child's year with the program, written into <userFolder>/memory.sqlite in one transaction:
// `characters` characters met over `days` days before `end`, `reviews` ratings among them from
// the quiz, the writing practice and the reading window (each character's state replayed through
// FSRS as the store would have left it), `sessions` logins with their stays in the windows, and
// a finished set of sums in about one session of three.
struct YearHistory
{
    int days = 365;
    int characters = 2500;
    int reviews = 100000;
    int sessions = 2000;
};

bool makeYearHistory(const QString &userFolder, const QDateTime &end,
                     const YearHistory &size = YearHistory());
