#include "memoryhistory.h"

#include "memory/memorystore.h"
#include "platform/clock.h"

#include <QList>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime at) : at(std::move(at)) { }
    QDateTime now() const override { return at; }
    QDateTime at;
};

// Mostly Good, as a child mostly knows what comes back.
Rating randomRating(QRandomGenerator &random)
{
    const int x = int(random.bounded(100));
    return x < 15 ? Rating::Again : x < 30 ? Rating::Hard : x < 90 ? Rating::Good : Rating::Easy;
}

} // namespace

bool makeMemoryHistory(const QString &userFolder, int characters, int reviews, const QDateTime &end,
                       int days)
{
    FixedClock clock(end);
    MemoryStore store(clock);
    if (store.open(userFolder).outcome == MemoryDatabase::Outcome::Failed)
        return false;
    QRandomGenerator random(20240501);
    const Fsrs fsrs;
    const QDateTime start = end.addDays(-days);
    MemoryDatabase &db = store.database();
    return db.write([&] {
        QSqlQuery review(db.connection());
        review.prepare(
            u"INSERT INTO reviews (character, time, rating, source) VALUES (?, ?, ?, ?)"_s);
        QSqlQuery state(db.connection());
        state.prepare(u"INSERT INTO state (character, stability, difficulty, due, last_review, "
                      "introduced, lapses, reps) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
        for (int c = 0; c < characters; ++c) {
            // From the common CJK block, one character each, as many as asked.
            const QString character(QChar(char16_t(0x4e00 + c)));
            const int count = reviews / characters + (c < reviews % characters ? 1 : 0);
            QList<qint64> times;
            for (int i = 0; i < count; ++i)
                times.append(start.toMSecsSinceEpoch()
                             + qint64(random.bounded(days * 24 * 3600)) * 1000);
            std::sort(times.begin(), times.end());
            const qint64 introduced
                = times.isEmpty() ? start.toMSecsSinceEpoch() : times.first() - 60000;
            std::optional<MemoryState> s;
            QDate last;
            int lapses = 0;
            for (const qint64 t : times) {
                const QDate day = QDateTime::fromMSecsSinceEpoch(t).date();
                const Rating r = randomRating(random);
                lapses += s && r == Rating::Again;
                s = fsrs.nextState(s, s ? double(last.daysTo(day)) : 0, r);
                last = day;
                review.addBindValue(character);
                review.addBindValue(t);
                review.addBindValue(int(r));
                review.addBindValue(u"quiz"_s);
                if (!review.exec())
                    return false;
            }
            state.addBindValue(character);
            state.addBindValue(s ? QVariant(s->stability) : QVariant());
            state.addBindValue(s ? QVariant(s->difficulty) : QVariant());
            const QDate due = s ? last.addDays(fsrs.nextInterval(s->stability))
                                : QDateTime::fromMSecsSinceEpoch(introduced).date().addDays(1);
            state.addBindValue(due.toString(Qt::ISODate));
            state.addBindValue(times.isEmpty() ? QVariant() : QVariant(times.last()));
            state.addBindValue(introduced);
            state.addBindValue(lapses);
            state.addBindValue(int(times.size()));
            if (!state.exec())
                return false;
        }
        return true;
    });
}
