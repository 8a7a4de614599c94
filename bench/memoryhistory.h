#pragma once

#include "memory/fsrs.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <functional>

class MemoryDatabase;

// Where the benches' made-up histories end, and their clocks stand.
inline QDateTime historyEnd()
{
    return QDateTime(QDate(2025, 5, 1), QTime(18, 0));
}

// The end of a made-up history, as the store's clock.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime at = historyEnd()) : at(std::move(at)) { }
    QDateTime now() const override { return at; }
    QDateTime at;
};

// Writes made-up characters into a memory file inside its open write transaction: each one's
// reviews, and the state FSRS leaves after them, as the store would have written it.
class HistoryWriter
{
public:
    struct Review
    {
        Rating rating;
        QString source;
    };
    explicit HistoryWriter(MemoryDatabase &db);
    // times: the reviews' moments, sorted; next gives each one's rating and source.
    bool add(const QString &character, const QList<qint64> &times, qint64 introduced,
             const std::function<Review()> &next);

private:
    const Fsrs m_fsrs;
    QSqlQuery m_review;
    QSqlQuery m_state;
};

// Writes a made-up history into <userFolder>/memory.sqlite: `characters` characters met over the
// days before `end`, `reviews` ratings among them, each character's state replayed through FSRS
// as the store would have left it. Fast (one transaction), for benchmarks on a long history.
bool makeMemoryHistory(const QString &userFolder, int characters, int reviews, const QDateTime &end,
                       int days = 365);

// The benches' main(): runs the benchmarks of the command line on a history that make writes into
// a temporary folder, named in folder while they run. Its result is main's.
int runOnHistory(int &argc, char **argv, QString &folder,
                 const std::function<bool(const QString &folder)> &make);
