/*
 * Builds made-up memory files for the benchmarks and runs the benchmarks on them.
 * makeMemoryHistory opens a MemoryStore under a clock fixed at the history's end. It splits the
 * reviews among the characters and, inside one database write, hands each character's sorted
 * review times to a HistoryWriter. The writer replays those reviews through FSRS, inserting one
 * reviews row per review and one state row per character through queries it prepared once.
 * runOnHistory has the caller's function fill a temporary folder and runs the benchmarks while
 * that folder exists.
 */
#include "memoryhistory.h"

#include "memory/memorystore.h"
#include "platform/clock.h"

#include <QList>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Mostly Good, as a child mostly knows what comes back.
Rating randomRating(QRandomGenerator &random)
{
    // x is uniform over 0..99, so Again takes 15 in 100, Hard 15, Good 60 and Easy 10; a draw of
    // 42 gives Good.
    const int x = int(random.bounded(100));
    return x < 15 ? Rating::Again : x < 30 ? Rating::Hard : x < 90 ? Rating::Good : Rating::Easy;
}

} // namespace

bool makeMemoryHistory(const QString &userFolder, int characters, int reviews, const QDateTime &end,
                       int days)
{
    // Fixed at `end`, the clock makes the store's now the history's last moment.
    FixedClock clock(end);
    MemoryStore store(clock);
    if (store.open(userFolder).outcome == MemoryDatabase::Outcome::Failed)
        return false;
    // A fixed seed gives the same history on every run, so timings compare between runs.
    QRandomGenerator random(20240501);
    const QDateTime start = end.addDays(-days);
    MemoryDatabase &db = store.database();
    // The lambda returns false at the first failed insert and true once every character is
    // written.
    return db.write([&] {
        HistoryWriter writer(db);
        for (int c = 0; c < characters; ++c) {
            // From the common CJK block, one character each, as many as asked.
            const QString character(QChar(char16_t(0x4e00 + c)));
            // Reviews split as evenly as possible: the first `reviews % characters` characters get
            // one more, so 10 reviews over 3 characters give 4, 3 and 3.
            const int count = reviews / characters + (c < reviews % characters ? 1 : 0);
            QList<qint64> times;
            // Times fall on whole seconds, uniformly over the `days` days before end.
            for (int i = 0; i < count; ++i)
                times.append(start.toMSecsSinceEpoch()
                             + qint64(random.bounded(days * 24 * 3600)) * 1000);
            // add replays FSRS from one review to the next, so the times must be in order.
            std::sort(times.begin(), times.end());
            // A character is introduced a minute before its first review, or at the history's
            // start if it has no reviews.
            const qint64 introduced
                = times.isEmpty() ? start.toMSecsSinceEpoch() : times.first() - 60000;
            if (!writer.add(character, times, introduced, [&random] {
                    return HistoryWriter::Review {randomRating(random), u"quiz"_s};
                }))
                return false;
        }
        return true;
    });
}

// Both inserts are prepared once and bound by position for every character, so the bind order in
// add must follow the column order written here.
HistoryWriter::HistoryWriter(MemoryDatabase &db) : m_review(db.connection()), m_state(db.connection())
{
    m_review.prepare(
        u"INSERT INTO reviews (character, time, rating, source) VALUES (?, ?, ?, ?)"_s);
    m_state.prepare(u"INSERT INTO state (character, stability, difficulty, due, last_review, "
                    "introduced, lapses, reps) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
}

bool HistoryWriter::add(const QString &character, const QList<qint64> &times, qint64 introduced,
                        const std::function<Review()> &next)
{
    // s stays empty until the first review, so FSRS starts that review from nothing, with 0
    // elapsed days.
    std::optional<MemoryState> s;
    QDate last;
    int lapses = 0;
    for (const qint64 t : times) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(t).date();
        const Review r = next();
        // Only an Again after an earlier review counts as a lapse; a first review rated Again does
        // not.
        lapses += s && r.rating == Rating::Again;
        // Elapsed time is whole calendar days between the reviews' local dates: reviews on the 1st
        // and the 4th give 3, and two on one day give 0.
        s = m_fsrs.nextState(s, s ? double(last.daysTo(day)) : 0, r.rating);
        last = day;
        m_review.addBindValue(character);
        m_review.addBindValue(t);
        m_review.addBindValue(int(r.rating));
        m_review.addBindValue(r.source);
        if (!m_review.exec())
            return false;
    }
    m_state.addBindValue(character);
    // A character never reviewed gets NULL stability and difficulty.
    m_state.addBindValue(s ? QVariant(s->stability) : QVariant());
    m_state.addBindValue(s ? QVariant(s->difficulty) : QVariant());
    // Due is the last review day plus FSRS's interval for the final stability; without reviews it
    // is the day after the introduction.
    const QDate due = s ? last.addDays(m_fsrs.nextInterval(s->stability))
                        : QDateTime::fromMSecsSinceEpoch(introduced).date().addDays(1);
    m_state.addBindValue(due.toString(Qt::ISODate));
    m_state.addBindValue(times.isEmpty() ? QVariant() : QVariant(times.last()));
    m_state.addBindValue(introduced);
    m_state.addBindValue(lapses);
    m_state.addBindValue(int(times.size()));
    return m_state.exec();
}

int runOnHistory(int &argc, char **argv, QString &folder,
                 const std::function<bool(const QString &folder)> &make)
{
    // Initialize takes the benchmark library's own flags out of argc and argv, so any argument
    // left over is reported and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The folder lives until this function returns, so it outlasts every benchmark and is removed
    // afterwards.
    QTemporaryDir dir;
    folder = dir.path();
    if (!make(folder)) {
        fprintf(stderr, "cannot make the history\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
