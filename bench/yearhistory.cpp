/*
 * Writes a year-long history for the benchmarks, in one database write on a store whose clock
 * stands at `end`. Characters are met at even steps over the span. Reviews drawn between each
 * character's meeting and the end are replayed through HistoryWriter. The same write then adds
 * sessions made of back-to-back activity stays and, now and then, an arithmetic result. One
 * generator with a fixed seed feeds all of this, so every run gives the same file.
 */
#include "yearhistory.h"

#include "memoryhistory.h"

#include "memory/memorystore.h"
#include "memory/sessionlog.h"
#include "platform/clock.h"

#include <QList>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The quiz most, then writing, now and then a move to familiar from the reading window.
HistoryWriter::Review randomReview(QRandomGenerator &random)
{
    // Out of 100 draws, 60 are quiz reviews (15% Again, 15% Hard, 70% Good) and 35 are writing
    // reviews (25% Again, 65% Good, 10% Easy). The last 5 are reading moves, always Easy.
    const int x = int(random.bounded(100));
    if (x < 60) {
        const int y = int(random.bounded(100));
        return {y < 15 ? Rating::Again : y < 30 ? Rating::Hard : Rating::Good, u"quiz"_s};
    }
    if (x < 95) {
        const int y = int(random.bounded(100));
        return {y < 25 ? Rating::Again : y < 90 ? Rating::Good : Rating::Easy, u"writing"_s};
    }
    return {Rating::Easy, u"reading"_s};
}

constexpr qint64 kMinute = 60 * 1000;

} // namespace

bool makeYearHistory(const QString &userFolder, const QDateTime &end, const YearHistory &size)
{
    FixedClock clock(end);
    MemoryStore store(clock);
    if (store.open(userFolder).outcome == MemoryDatabase::Outcome::Failed)
        return false;
    QRandomGenerator random(20250501);
    const QDateTime start = end.addDays(-size.days);
    // Kept in qint64 because span * c below far exceeds an int.
    const qint64 span = qint64(size.days) * 24 * 3600 * 1000;
    MemoryDatabase &db = store.database();
    return db.write([&] {
        HistoryWriter writer(db);
        for (int c = 0; c < size.characters; ++c) {
            const QString character(QChar(char16_t(0x4e00 + c)));
            // Met evenly over the year, reviewed between the meeting and the end.
            const qint64 introduced
                = start.toMSecsSinceEpoch() + span * c / size.characters + 9 * 3600 * 1000;
            const int count
                = size.reviews / size.characters + (c < size.reviews % size.characters ? 1 : 0);
            QList<qint64> times;
            // Reviews fall uniformly from a minute after the meeting up to the end.
            const qint64 left = end.toMSecsSinceEpoch() - introduced;
            for (int i = 0; i < count; ++i)
                times.append(introduced + kMinute + qint64(random.bounded(double(left - kMinute))));
            std::sort(times.begin(), times.end());
            if (!writer.add(character, times, introduced, [&random] { return randomReview(random); }))
                return false;
        }

        QSqlQuery login(db.connection());
        login.prepare(u"INSERT INTO sessions (id, login, logout) VALUES (?, ?, ?)"_s);
        QSqlQuery stay(db.connection());
        stay.prepare(u"INSERT INTO activities (session, activity, start, end) "
                     "VALUES (?, ?, ?, ?)"_s);
        QSqlQuery sums(db.connection());
        sums.prepare(u"INSERT INTO arithmetic (time, drill, right, total) VALUES (?, ?, ?, ?)"_s);
        const QStringList activities {u"main"_s, u"reading"_s,    u"practice"_s,
                                      u"quiz"_s, u"arithmetic"_s, u"desk"_s};
        for (int n = 0; n < size.sessions; ++n) {
            // Spread over the year, a few a day, each of 10 to 40 minutes in 3 to 6 stays.
            qint64 t = start.toMSecsSinceEpoch() + span * n / size.sessions
                + qint64(random.bounded(60)) * kMinute;
            // The login query's values are bound in column order: the id and login now, the logout
            // after the stays.
            login.addBindValue(n + 1);
            login.addBindValue(t);
            // There are 3 to 6 stays, each 2 to 10 minutes, back to back from the login;
            // even-numbered stays are in main, odd ones in one of the other five windows.
            const int stays = 3 + int(random.bounded(4));
            QList<qint64> ends;
            for (int i = 0; i < stays; ++i) {
                const qint64 length = (2 + qint64(random.bounded(9))) * kMinute;
                stay.addBindValue(n + 1);
                stay.addBindValue(i % 2 == 0 ? activities[0] : activities[1 + random.bounded(5)]);
                stay.addBindValue(t);
                stay.addBindValue(t + length);
                if (!stay.exec())
                    return false;
                // After about one odd stay in three, an arithmetic row records 10 to 20 right out
                // of 20 at the end of that stay.
                if (i % 2 == 1 && random.bounded(3) == 0) {
                    sums.addBindValue(t + length);
                    sums.addBindValue(u"practice"_s);
                    sums.addBindValue(10 + int(random.bounded(11)));
                    sums.addBindValue(20);
                    if (!sums.exec())
                        return false;
                }
                t += length;
            }
            // The logout is the end of the last stay.
            login.addBindValue(t);
            if (!login.exec())
                return false;
        }
        return true;
    });
}
