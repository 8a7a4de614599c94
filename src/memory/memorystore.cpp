/*
 * Keeps each character's review history and FSRS state in the memory file through one set of
 * prepared statements, made by open once the database is open and dropped before the connection
 * closes. recordReview reads the character's state row, asks the Fsrs scheduler for the next state
 * and interval, then appends the rating to reviews and replaces the state row, all inside one
 * MemoryDatabase::write transaction. recordExposure only adds a state row when none exists. The
 * read methods share select, which turns rows of kColumns into CharacterMemory values; each
 * returns an empty result while the store is closed.
 */
#include "memorystore.h"

#include "platform/clock.h"

#include <QSqlError>
#include <QVariant>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The order is fixed: rowOf reads columns 0 to 7 by position, recordReview reads due_done_on at 8,
// and writeState binds its nine values in this same order.
constexpr auto kColumns = u"character, stability, difficulty, due, last_review, introduced, "
                          "lapses, reps, due_done_on";

QString sourceName(ReviewSource source)
{
    switch (source) {
    case ReviewSource::Quiz:
        return u"quiz"_s;
    case ReviewSource::Writing:
        return u"writing"_s;
    case ReviewSource::Reading:
        return u"reading"_s;
    }
    return {};
}

// ISO dates, yyyy-MM-dd, sort as text in date order, which the due <= ? comparison and ORDER BY
// due rely on.
QString day(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// A row of kColumns.
CharacterMemory rowOf(const QSqlQuery &q)
{
    CharacterMemory m;
    m.character = q.value(0).toString();
    // A NULL stability means the character was met but never rated, so state stays empty and
    // difficulty is not read.
    if (!q.isNull(1))
        m.state = MemoryState {q.value(1).toDouble(), q.value(2).toDouble()};
    m.due = QDate::fromString(q.value(3).toString(), Qt::ISODate);
    if (!q.isNull(4))
        m.lastReview = QDateTime::fromMSecsSinceEpoch(q.value(4).toLongLong());
    m.introduced = QDateTime::fromMSecsSinceEpoch(q.value(5).toLongLong());
    m.lapses = q.value(6).toInt();
    m.reviews = q.value(7).toInt();
    return m;
}

} // namespace

// Prepared once per opening: a review is a handful of statements on the window's thread.
struct MemoryStore::Statements
{
    // Each query is tied to the connection passed in, so a Statements must go before that
    // connection closes.
    explicit Statements(const QSqlDatabase &db)
        : readState(db), addReview(db), writeState(db), introduce(db), due(db), dueDone(db), all(db)
    {
        readState.prepare(u"SELECT "_s + kColumns + u" FROM state WHERE character = ?"_s);
        addReview.prepare(u"INSERT INTO reviews (character, time, rating, source) "
                          "VALUES (?, ?, ?, ?)"_s);
        // The character is the primary key, so this replaces the whole row; every column must be
        // bound, even those that do not change.
        writeState.prepare(u"INSERT OR REPLACE INTO state ("_s + kColumns
                           + u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        // An existing row is left as it is, so a later exposure never moves a due day or resets
        // counts.
        introduce.prepare(u"INSERT OR IGNORE INTO state (character, due, introduced) "
                          "VALUES (?, ?, ?)"_s);
        // Within one due day, rated characters come first (stability IS NULL is 0 for them), then
        // the least stable; character breaks the remaining ties so the order is the same on every
        // call.
        due.prepare(u"SELECT "_s + kColumns
                    + u" FROM state WHERE due <= ? "
                      "ORDER BY due, stability IS NULL, stability, character LIMIT ?"_s);
        dueDone.prepare(u"SELECT count(*) FROM state WHERE due_done_on = ?"_s);
        all.prepare(u"SELECT "_s + kColumns + u" FROM state ORDER BY due, character"_s);
    }
    QSqlQuery readState, addReview, writeState, introduce, due, dueDone, all;
};

MemoryStore::MemoryStore(const Clock &clock, const Fsrs &fsrs) : m_clock(clock), m_fsrs(fsrs)
{
}

MemoryStore::~MemoryStore()
{
    close();
}

MemoryDatabase::Opening MemoryStore::open(const QString &userFolder, MemoryDatabase::Access access)
{
    // Closing first drops the old statements and connection, so a store can be reopened on another
    // folder.
    close();
    MemoryDatabase::Opening opening = m_database.open(MemoryDatabase::fileIn(userFolder), access);
    // When opening fails, m_sql stays null and isOpen stays false, so every other method does
    // nothing.
    if (m_database.isOpen())
        m_sql = std::make_unique<Statements>(m_database.connection());
    return opening;
}

void MemoryStore::close()
{
    m_sql.reset(); // the statements go before their connection
    m_database.close();
}

bool MemoryStore::isOpen() const
{
    return m_sql && m_database.isOpen();
}

QString MemoryStore::lastError() const
{
    return m_database.lastError();
}

bool MemoryStore::recordReview(const QString &character, Rating rating, ReviewSource source)
{
    if (!isOpen() || character.isEmpty())
        return false;
    const QDateTime now = m_clock.now();
    const QDate today = now.date();
    // Any step that returns fail(...) rolls the whole transaction back: the rating and the new
    // state are stored together or not at all.
    return m_database.write([&] {
        QSqlQuery &read = m_sql->readState;
        read.bindValue(0, character);
        if (!read.exec())
            return m_database.fail(read.lastError());
        std::optional<CharacterMemory> before;
        QString dueDoneOn;
        // No row means the character was never met; before stays empty and FSRS starts from no
        // state.
        if (read.next()) {
            before = rowOf(read);
            dueDoneOn = read.value(8).toString();
        }
        // Releases the read before the writes on the same connection and leaves the prepared query
        // ready to be bound again.
        read.finish();

        const std::optional<MemoryState> state = before ? before->state : std::nullopt;
        qint64 elapsed = 0;
        // Days count calendar dates, not 24-hour spans: a review at 23:00 and another at 07:00
        // next morning give 1; a clock set back gives 0, never a negative.
        if (state && before->lastReview.isValid())
            elapsed = std::max<qint64>(0, before->lastReview.date().daysTo(today));
        const MemoryState next = m_fsrs.nextState(state, double(elapsed), rating);
        const QDate due = today.addDays(m_fsrs.nextInterval(next.stability));
        // Only a review of a character due today or earlier marks the day; one rated early keeps
        // its old due_done_on. E.g. due on the 3rd, rated on the 5th: due_done_on becomes the 5th.
        if (before && before->due <= today)
            dueDoneOn = day(today);

        QSqlQuery &add = m_sql->addReview;
        add.bindValue(0, character);
        add.bindValue(1, now.toMSecsSinceEpoch());
        add.bindValue(2, int(rating));
        add.bindValue(3, sourceName(source));
        if (!add.exec())
            return m_database.fail(add.lastError());

        QSqlQuery &write = m_sql->writeState;
        write.bindValue(0, character);
        write.bindValue(1, next.stability);
        write.bindValue(2, next.difficulty);
        write.bindValue(3, day(due));
        write.bindValue(4, now.toMSecsSinceEpoch());
        // A character rated without an earlier exposure counts as introduced now.
        write.bindValue(5,
                        before ? before->introduced.toMSecsSinceEpoch() : now.toMSecsSinceEpoch());
        // A lapse is an Again on a character that already had a state; the very first rating never
        // counts as one. The bool adds as 0 or 1.
        write.bindValue(6, (before ? before->lapses : 0) + (state && rating == Rating::Again));
        write.bindValue(7, (before ? before->reviews : 0) + 1);
        // An empty day binds NULL, so the row never matches dueReviewedOn's count.
        write.bindValue(8, dueDoneOn.isEmpty() ? QVariant() : QVariant(dueDoneOn));
        if (!write.exec())
            return m_database.fail(write.lastError());
        return true;
    });
}

bool MemoryStore::recordExposure(const QString &character)
{
    if (!isOpen() || character.isEmpty())
        return false;
    const QDateTime now = m_clock.now();
    QSqlQuery &q = m_sql->introduce;
    q.bindValue(0, character);
    // Tomorrow, so a character just met never lands in today's review list.
    q.bindValue(1, day(now.date().addDays(1)));
    q.bindValue(2, now.toMSecsSinceEpoch());
    // One statement outside write runs as its own transaction; fail keeps the error and gives
    // false.
    return q.exec() || m_database.fail(q.lastError());
}

std::optional<CharacterMemory> MemoryStore::memoryOf(const QString &character) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery &q = m_sql->readState;
    q.bindValue(0, character);
    // readState is shared with recordReview; select runs it and finishes it.
    const QList<CharacterMemory> found = select(q);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<CharacterMemory> MemoryStore::characters() const
{
    return isOpen() ? select(m_sql->all) : QList<CharacterMemory>();
}

QList<CharacterMemory> MemoryStore::dueOn(const QDate &date, int limit) const
{
    // SQLite reads a negative LIMIT as no limit, so a day whose limit is already used up must
    // return here.
    if (!isOpen() || limit <= 0)
        return {};
    QSqlQuery &q = m_sql->due;
    q.bindValue(0, day(date));
    q.bindValue(1, limit);
    return select(q);
}

int MemoryStore::dueReviewedOn(const QDate &date) const
{
    if (!isOpen())
        return 0;
    QSqlQuery &q = m_sql->dueDone;
    q.bindValue(0, day(date));
    // A failed query counts as 0 rather than reporting an error.
    const int count = q.exec() && q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return count;
}

QList<CharacterMemory> MemoryStore::select(QSqlQuery &query) const
{
    QList<CharacterMemory> rows;
    // A failed query gives an empty list, the same as finding nothing, and keeps no error.
    if (!query.exec())
        return rows;
    while (query.next())
        rows.append(rowOf(query));
    query.finish();
    return rows;
}
