#pragma once

#include "doubles/fakeclock.h"
#include "memory/memorystore.h"
#include "memory/sessionlog.h"

#include <QSqlQuery>
#include <QStringList>

// Plays a child's history into a user folder from a short script, through the memory store and
// the session log the program uses, the clock moved along:
//   "day N" (9:00 on day N after the start), "at HH:MM", "wait M" (minutes),
//   "meet 字", "quiz 字 R", "write 字 R", "read 字 R" (R the rating 1-4),
//   "login", "logout", "stay ACTIVITY" (main, reading, practice, quiz, arithmetic, desk),
//   "leave", "sums RIGHT TOTAL", and last "killed": the run ends without its logout, as a kill
//   leaves the file (the open stay and session without their ends).
// Events are separated by ";". Returns the clock's time after the last event.
inline QDateTime playHistory(const QString &folder, const QString &script,
                             const QDate &start = QDate(2024, 5, 1))
{
    FakeClock clock(QDateTime(start, QTime(9, 0)));
    {
        MemoryStore store(clock);
        SessionLog log(clock);
        store.open(folder);
        log.open(folder);
        const QStringList events = script.split(u';', Qt::SkipEmptyParts);
        for (const QString &event : events) {
            const QStringList w = event.simplified().split(u' ');
            const QString &verb = w.value(0);
            if (verb == u"day")
                clock.at = QDateTime(start.addDays(w.value(1).toInt()), QTime(9, 0));
            else if (verb == u"at")
                clock.at = QDateTime(clock.at.date(), QTime::fromString(w.value(1), u"HH:mm"));
            else if (verb == u"wait")
                clock.advance(qint64(w.value(1).toInt()) * 60 * 1000);
            else if (verb == u"meet")
                store.recordExposure(w.value(1));
            else if (verb == u"quiz" || verb == u"write" || verb == u"read")
                store.recordReview(w.value(1), Rating(w.value(2).toInt()),
                                   verb == u"quiz"        ? ReviewSource::Quiz
                                       : verb == u"write" ? ReviewSource::Writing
                                                          : ReviewSource::Reading);
            else if (verb == u"login")
                log.beginSession();
            else if (verb == u"logout")
                log.endSession();
            else if (verb == u"stay") {
                Activity a;
                if (SessionLog::activityNamed(w.value(1), a))
                    log.beginActivity(a);
            } else if (verb == u"leave")
                log.endActivity();
            else if (verb == u"sums")
                log.recordArithmetic(QStringLiteral("practice"), w.value(1).toInt(),
                                     w.value(2).toInt());
        }
    }
    if (script.trimmed().endsWith(u"killed")) {
        MemoryDatabase db;
        db.open(MemoryDatabase::fileIn(folder));
        db.write([&] {
            QSqlQuery q(db.connection());
            return q.exec(QStringLiteral("UPDATE activities SET end = NULL "
                                         "WHERE id = (SELECT max(id) FROM activities)"))
                && q.exec(QStringLiteral("UPDATE sessions SET logout = NULL "
                                         "WHERE id = (SELECT max(id) FROM sessions)"));
        });
    }
    return clock.at;
}
