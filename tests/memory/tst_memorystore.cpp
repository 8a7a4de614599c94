/*
 * Tests MemoryStore and MemoryDatabase on real SQLite files in temporary folders, with a clock the
 * tests advance by hand. The tests cover creating and reopening the file in WAL mode, review rows
 * and the FSRS state derived from them, exposures, setting aside files that are not this memory,
 * opening newer files as they are, read-only opening, and concurrent writers. The concurrent
 * writers are two stores in one process, or two MEMORY_WRITER processes. The helpers read the
 * reviews table straight through the store's connection, so each check sees the stored rows rather
 * than the store's own answers.
 */
#include "doubles/fakeclock.h"
#include "memory/memorystore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One day in milliseconds, the unit of toMSecsSinceEpoch and of the stored review times.
constexpr qint64 kDay = 24 * 3600 * 1000;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY here returns only from this helper; the calling test carries on after a failed open.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The rows of the reviews table as "character rating source day-offset", oldest first.
QStringList reviewRows(MemoryStore &store, const QDateTime &start)
{
    QStringList rows;
    QSqlQuery q(store.database().connection());
    q.exec(u"SELECT character, rating, source, time FROM reviews ORDER BY rowid"_s);
    // The day offset is integer division of elapsed milliseconds. For example, a review 25 hours
    // after start gives 1, and one 143 hours after gives 5.
    while (q.next())
        rows << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString()
                + u' '
                + QString::number((q.value(3).toLongLong() - start.toMSecsSinceEpoch()) / kDay);
    return rows;
}

int count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Returns -1 when the query fails or returns no row, so it cannot be mistaken for a real count
    // of 0.
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// A real memory file with one review, made by the store itself.
QByteArray aMemoryFile()
{
    QTemporaryDir dir;
    FakeClock clock;
    {
        // The store is scoped so its connection is closed before the file's bytes are read.
        MemoryStore store(clock);
        store.open(dir.path());
        store.recordReview(u"山"_s, Rating::Good, ReviewSource::Quiz);
    }
    // The bytes are copied out before the temporary folder is deleted on return.
    return readAll(MemoryDatabase::fileIn(dir.path()));
}

} // namespace

class TestMemoryStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aNewChildGetsAnEmptyMemory()
    {
        QTemporaryDir dir;
        FakeClock clock;
        MemoryStore store(clock);
        // An empty folder gives Created and a file named memory.sqlite; reopening the same folder
        // gives Opened.
        QCOMPARE(store.open(dir.path()).outcome, MemoryDatabase::Outcome::Created);
        QVERIFY(QFile::exists(dir.filePath(u"memory.sqlite"_s)));
        QVERIFY(store.characters().isEmpty());
        store.close();
        QCOMPARE(store.open(dir.path()).outcome, MemoryDatabase::Outcome::Opened);
        QSqlQuery q(store.database().connection());
        // The journal mode is read after reopening, so WAL must be stored in the file itself, not
        // set only for the first connection.
        QVERIFY(q.exec(u"PRAGMA journal_mode"_s) && q.next());
        QCOMPARE(q.value(0).toString(), u"wal"_s);
    }

    // A child's days: each rating is a row, and the state is FSRS's over the days between.
    void reviewsAreRowsAndStateFollowsFsrs()
    {
        QTemporaryDir dir;
        FakeClock clock;
        // Taken before any advance, because the character's introduced time must equal the first
        // review.
        const QDateTime start = clock.at;
        MemoryStore store(clock);
        store.open(dir.path());
        const Fsrs fsrs;

        QVERIFY(store.recordReview(u"水"_s, Rating::Good, ReviewSource::Quiz));
        // The expected state is stepped by hand with gaps of 0, 1, 5 and 0 days. The third gap is
        // 118 hours, yet it is expected to count as 5 days, so the store counts days by calendar
        // date rather than by whole 24-hour spans.
        std::optional<MemoryState> expected = fsrs.nextState(std::nullopt, 0, Rating::Good);
        clock.advance(kDay + 3600 * 1000); // the next day, an hour later
        QVERIFY(store.recordReview(u"水"_s, Rating::Hard, ReviewSource::Quiz));
        expected = fsrs.nextState(expected, 1, Rating::Hard);
        clock.advance(5 * kDay - 7200 * 1000); // five days on, earlier in the day
        QVERIFY(store.recordReview(u"水"_s, Rating::Again, ReviewSource::Writing));
        expected = fsrs.nextState(expected, 5, Rating::Again);
        // A second review on the same date steps FSRS with 0 days.
        QVERIFY(store.recordReview(u"水"_s, Rating::Easy, ReviewSource::Reading));
        expected = fsrs.nextState(expected, 0, Rating::Easy);

        const auto m = store.memoryOf(u"水"_s);
        QVERIFY(m && m->state);
        QCOMPARE(m->state->stability, expected->stability);
        QCOMPARE(m->state->difficulty, expected->difficulty);
        // The due date is the last review's date plus the interval FSRS gives for the final
        // stability.
        QCOMPARE(m->due, clock.at.date().addDays(fsrs.nextInterval(expected->stability)));
        QCOMPARE(m->lastReview, clock.at);
        QCOMPARE(m->introduced, start);
        // Only the Again after earlier reviews counts as a lapse; exposureIntroducesOnce shows a
        // first Again gives 0.
        QCOMPARE(m->lapses, 1);
        QCOMPARE(m->reviews, 4);
        // Ratings are stored as integers (Good 3, Hard 2, Again 1, Easy 4) and sources as
        // lowercase names.
        QCOMPARE(reviewRows(store, start),
                 QStringList({u"水 3 quiz 0"_s, u"水 2 quiz 1"_s, u"水 1 writing 5"_s,
                              u"水 4 reading 5"_s}));
    }

    // Meeting a character enters it once, due the next day; it is no review.
    void exposureIntroducesOnce()
    {
        QTemporaryDir dir;
        FakeClock clock;
        const QDateTime first = clock.at;
        MemoryStore store(clock);
        store.open(dir.path());
        QVERIFY(store.recordExposure(u"火"_s));
        clock.advance(3 * kDay);
        // A second exposure three days later still returns true but moves neither the introduced
        // time nor the due date.
        QVERIFY(store.recordExposure(u"火"_s));
        const auto m = store.memoryOf(u"火"_s);
        QVERIFY(m);
        QVERIFY(!m->state);
        QCOMPARE(m->introduced, first);
        QCOMPARE(m->due, first.date().addDays(1));
        QCOMPARE(m->reviews, 0);
        // Exposures write no review rows.
        QCOMPARE(count(store.database().connection(), u"SELECT count(*) FROM reviews"_s), 0);

        // Its first rating starts FSRS from nothing and keeps the day it was met.
        QVERIFY(store.recordReview(u"火"_s, Rating::Again, ReviewSource::Quiz));
        const auto rated = store.memoryOf(u"火"_s);
        // The first rating after an exposure starts FSRS from no state with 0 days, not from the
        // three days since the character was met.
        QCOMPARE(rated->state->stability,
                 Fsrs().nextState(std::nullopt, 0, Rating::Again).stability);
        QCOMPARE(rated->lapses, 0);
        QCOMPARE(rated->introduced, first);
    }

    // A file that is not this child's memory is kept aside whole and a new one started.
    void aBadFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A genuine memory file is the base for the damaged variants below.
        const QByteArray good = aMemoryFile();
        QTest::newRow("text") << QByteArray("这不是数据库\r\n").repeated(200);
        // 60 bytes cuts inside SQLite's 100-byte file header.
        QTest::newRow("cut in the header") << good.left(60);
        // Keeps only the first 4096 bytes of a real file.
        QTest::newRow("cut after the first page") << good.left(4096);
        QByteArray scrambled = good;
        // From byte 100 on, every byte becomes its index times 7, truncated to a char. The
        // 100-byte header stays intact while everything after it is garbage.
        for (qsizetype i = 100; i < scrambled.size(); ++i)
            scrambled[i] = char(i * 7);
        QTest::newRow("scrambled pages") << scrambled;

        QTemporaryDir dir;
        {
            const QString name = u"foreign"_s;
            // A valid SQLite file of another shape, made on its own named connection so the
            // default connection is not involved.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(dir.filePath(u"other.sqlite"_s));
            QVERIFY(db.open());
            QSqlQuery(db).exec(u"CREATE TABLE notes (text TEXT)"_s);
            db.close();
        }
        // Called after the block so no QSqlDatabase handle to the connection remains; Qt warns
        // when one is still in use.
        QSqlDatabase::removeDatabase(u"foreign"_s);
        QTest::newRow("another program's database") << readAll(dir.filePath(u"other.sqlite"_s));
    }
    void aBadFileIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"memory.sqlite"_s);
        writeFile(file, bytes);
        FakeClock clock;
        MemoryStore store(clock);
        const MemoryDatabase::Opening opening = store.open(dir.path());
        QCOMPARE(opening.outcome, MemoryDatabase::Outcome::SetAside);
        // The bad file is renamed to memory.sqlite.bak with its bytes unchanged.
        QCOMPARE(opening.asideFile, file + u".bak"_s);
        QCOMPARE(readAll(opening.asideFile), bytes);
        // After setting the file aside, a fresh memory is created and works, holding only the new
        // character.
        QVERIFY(store.recordReview(u"木"_s, Rating::Good, ReviewSource::Quiz));
        QCOMPARE(store.characters().size(), 1);
    }

    // A second bad file does not replace the first one kept aside; the old journal goes along.
    void anEarlierBackupIsKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"memory.sqlite"_s);
        writeFile(file + u".bak"_s, "first");
        writeFile(file, "second");
        writeFile(file + u"-wal"_s, "journal");
        FakeClock clock;
        MemoryStore store(clock);
        const MemoryDatabase::Opening opening = store.open(dir.path());
        QCOMPARE(opening.outcome, MemoryDatabase::Outcome::SetAside);
        // An existing .bak is not overwritten; the next free name inserts .2 before .bak.
        QCOMPARE(opening.asideFile, file + u".2.bak"_s);
        QCOMPARE(readAll(file + u".bak"_s), "first");
        QCOMPARE(readAll(file + u".2.bak"_s), "second");
        // The stale -wal journal moves with the set-aside file, keeping its suffix after the new
        // name.
        QCOMPARE(readAll(file + u".2.bak-wal"_s), "journal");
        QVERIFY(store.recordReview(u"木"_s, Rating::Good, ReviewSource::Quiz));
    }

    // The records file of new and familiar characters lives beside the memory and is never
    // touched by it, not even when the memory is set aside.
    void theRecordsFileIsNeverTouched()
    {
        QTemporaryDir dir;
        const QString records = dir.filePath(u"生字表.txt"_s);
        const QByteArray recordBytes = "\xc8\xcb\xbf\xda\r\n"; // 人口 in GBK
        writeFile(records, recordBytes);
        // The modification time is compared too, so even rewriting the same bytes would fail the
        // test.
        const QDateTime modified = QFileInfo(records).lastModified();
        writeFile(dir.filePath(u"memory.sqlite"_s), "damaged");
        FakeClock clock;
        {
            MemoryStore store(clock);
            QCOMPARE(store.open(dir.path()).outcome, MemoryDatabase::Outcome::SetAside);
            store.recordExposure(u"人"_s);
            store.recordReview(u"口"_s, Rating::Easy, ReviewSource::Reading);
        }
        QCOMPARE(readAll(records), recordBytes);
        QCOMPARE(QFileInfo(records).lastModified(), modified);
        // After the store closes, the only files allowed are the records file and files named from
        // memory.sqlite, such as the memory, its backup and journals.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        for (const QString &f : files)
            QVERIFY2(f == u"生字表.txt"_s || f.startsWith(u"memory.sqlite"_s), qPrintable(f));
    }

    // A newer program may have added tables of its own: the file is still ours, kept whole.
    void aNewerFileIsOpenedAsItIs()
    {
        QTemporaryDir dir;
        FakeClock clock;
        {
            MemoryStore store(clock);
            store.open(dir.path());
            QSqlQuery q(store.database().connection());
            QVERIFY(q.exec(u"CREATE TABLE stickers (earned INTEGER)"_s));
            // A foreign table and a user_version of 99 must neither make the file count as bad nor
            // be dropped.
            QVERIFY(q.exec(u"PRAGMA user_version = 99"_s));
        }
        MemoryStore store(clock);
        QCOMPARE(store.open(dir.path()).outcome, MemoryDatabase::Outcome::Opened);
        QVERIFY(store.recordReview(u"日"_s, Rating::Good, ReviewSource::Quiz));
        QCOMPARE(count(store.database().connection(), u"SELECT count(*) FROM stickers"_s), 0);
    }

    // The companion reads without creating, repairing or moving anything.
    void readOnlyNeverCreatesOrMoves()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"memory.sqlite"_s);
        MemoryDatabase db;
        // A missing file fails in read-only mode and is not created.
        QCOMPARE(db.open(file, MemoryDatabase::Access::ReadOnly).outcome,
                 MemoryDatabase::Outcome::Failed);
        QVERIFY(!QFile::exists(file));
        writeFile(file, "damaged");
        // A damaged file fails in read-only mode, keeps its bytes, and gets no .bak.
        QCOMPARE(db.open(file, MemoryDatabase::Access::ReadOnly).outcome,
                 MemoryDatabase::Outcome::Failed);
        QCOMPARE(readAll(file), "damaged");
        QVERIFY(!QFile::exists(file + u".bak"_s));
    }

    // Two copies of the program on one child, their writes interleaved: every review stays.
    void twoConnectionsLoseNothing()
    {
        QTemporaryDir dir;
        FakeClock clock;
        // Both stores share one clock, so their review times interleave; the first creates the
        // file and the second opens it.
        MemoryStore a(clock), b(clock);
        QCOMPARE(a.open(dir.path()).outcome, MemoryDatabase::Outcome::Created);
        QCOMPARE(b.open(dir.path()).outcome, MemoryDatabase::Outcome::Opened);
        for (int i = 0; i < 50; ++i) {
            QVERIFY(a.recordReview(u"月"_s, Rating::Good, ReviewSource::Quiz));
            QVERIFY(b.recordReview(u"月"_s, Rating::Hard, ReviewSource::Writing));
            // Each round advances a quarter day, so the 50 rounds span 12.5 days.
            clock.advance(kDay / 4);
        }
        // Each store's review count includes the other store's writes, so neither loses or hides a
        // row.
        QCOMPARE(a.memoryOf(u"月"_s)->reviews, 100);
        QCOMPARE(b.memoryOf(u"月"_s)->reviews, 100);
        QCOMPARE(count(a.database().connection(), u"SELECT count(*) FROM reviews"_s), 100);
    }

    void twoProgramsLoseNothing()
    {
        QTemporaryDir dir;
        constexpr int kEach = 300;
        QProcess first, second;
        // MEMORY_WRITER is a helper program given the folder and a review count; both copies run
        // at once on the same folder, with two minutes allowed for each.
        first.start(QStringLiteral(MEMORY_WRITER), {dir.path(), QString::number(kEach)});
        second.start(QStringLiteral(MEMORY_WRITER), {dir.path(), QString::number(kEach)});
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        FakeClock clock;
        MemoryStore store(clock);
        QCOMPARE(store.open(dir.path()).outcome, MemoryDatabase::Outcome::Opened);
        // Both the raw row count and the per-character sums must equal both writers' totals, 600.
        QCOMPARE(count(store.database().connection(), u"SELECT count(*) FROM reviews"_s),
                 2 * kEach);
        int reviews = 0;
        const QList<CharacterMemory> all = store.characters();
        for (const CharacterMemory &m : all)
            reviews += m.reviews;
        QCOMPARE(reviews, 2 * kEach);
    }
};

QTEST_GUILESS_MAIN(TestMemoryStore)
#include "tst_memorystore.moc"
