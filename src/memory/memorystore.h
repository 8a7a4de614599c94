#pragma once

#include "charactermemory.h"
#include "fsrs.h"
#include "memorydatabase.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <memory>

class Clock;

// Which activity gave a rating; kept with every review.
enum class ReviewSource { Quiz, Writing, Reading };

// A child's memory of the characters met: every rating with its time and source, and the FSRS
// state and due day each leaves, in the child's memory file. The records file of new and
// familiar characters is another file, which this store never reads or writes.
class MemoryStore
{
public:
    MemoryStore(const Clock &clock, const Fsrs &fsrs = Fsrs());
    ~MemoryStore();

    // Opens <userFolder>/memory.sqlite. SetAside means the old file was damaged or foreign and
    // is kept as opening.asideFile: the parent should be told. Failed leaves the store closed;
    // recording then does nothing and returns false. ReadOnly changes nothing on disk.
    MemoryDatabase::Opening open(const QString &userFolder,
                                 MemoryDatabase::Access access = MemoryDatabase::Access::ReadWrite);
    void close();
    bool isOpen() const;

    // The scheduler for the reviews to come (the parent's desired retention); due days already
    // given stay as they are.
    void setScheduler(const Fsrs &fsrs) { m_fsrs = fsrs; }
    const Fsrs &scheduler() const { return m_fsrs; }

    // Records a rating now, as one transaction, and schedules the character's next review.
    bool recordReview(const QString &character, Rating rating, ReviewSource source);

    // The child met the character without being tested (seen and heard): the first time, it
    // enters the memory and falls due the next day; later exposures change nothing.
    bool recordExposure(const QString &character);

    std::optional<CharacterMemory> memoryOf(const QString &character) const;

    // Every character met, the earliest due first.
    QList<CharacterMemory> characters() const;

    // Characters due on or before day, most overdue first (then those rated before those never
    // rated, then the least stable), at most limit of them.
    QList<CharacterMemory> dueOn(const QDate &day, int limit) const;

    // How many characters were reviewed on day while they were due.
    int dueReviewedOn(const QDate &day) const;

    MemoryDatabase &database() { return m_database; }
    QString lastError() const;

private:
    QList<CharacterMemory> select(QSqlQuery &query) const;

    const Clock &m_clock;
    Fsrs m_fsrs;
    MemoryDatabase m_database;
    struct Statements;
    std::unique_ptr<Statements> m_sql;
};
