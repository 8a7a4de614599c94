/*
 * Tests SessionLog, which writes sessions, activity stays and arithmetic results into the same
 * memory file MemoryStore uses. rows() opens the file again through a fresh read-only
 * MemoryDatabase, so every check sees only what has already reached the disk. Times are shown as
 * whole minutes after the test's start.
 */
#include "doubles/fakeclock.h"
#include "memory/memorystore.h"
#include "memory/sessionlog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMinute = 60 * 1000;

// Every row of a table as text, in the order written, times as minutes after start.
QStringList rows(const QString &folder, const QString &sql, qint64 start)
{
    // A new read-only connection per call. A failed query comes back as a single error row, so a
    // mismatch shows the reason.
    MemoryDatabase db;
    db.open(MemoryDatabase::fileIn(folder), MemoryDatabase::Access::ReadOnly);
    QStringList found;
    QSqlQuery q(db.connection());
    if (!q.exec(sql))
        return {u"error: "_s + q.lastError().text()};
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Nulls print as "-". Integers above 1,000,000,000 are taken as millisecond times and
            // shown as minutes since start; smaller values such as ids, 17 or 20 print unchanged.
            fields << (v.isNull() ? u"-"_s
                           : v.typeId() == QMetaType::LongLong && v.toLongLong() > 1000000000
                           ? QString::number((v.toLongLong() - start) / kMinute)
                           : v.toString());
        }
        found << fields.join(u' ');
    }
    return found;
}

} // namespace

class TestSessionLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A run of a child: login, the main window, a quiz, back, the desk, logout.
    void aSessionLeavesItsStays()
    {
        QTemporaryDir dir;
        FakeClock clock;
        const qint64 start = clock.at.toMSecsSinceEpoch();
        SessionLog log(clock);
        // Created because the folder has no memory file yet.
        QCOMPARE(log.open(dir.path()).outcome, MemoryDatabase::Outcome::Created);
        QVERIFY(log.beginSession());
        QVERIFY(log.beginActivity(Activity::Main));
        clock.advance(5 * kMinute);
        QVERIFY(log.beginActivity(Activity::Quiz));
        clock.advance(7 * kMinute);
        // Beginning the activity already open adds no row: quiz stays one stay, from 5 to 12.
        QVERIFY(log.beginActivity(Activity::Quiz)); // the same window again: nothing new
        // Switching activities closes the quiz stay at minute 12 and opens main.
        QVERIFY(log.beginActivity(Activity::Main));
        clock.advance(1 * kMinute);
        // endActivity closes main at 13, and no stay covers minutes 13 to 15.
        QVERIFY(log.endActivity()); // the settings window
        clock.advance(2 * kMinute);
        QVERIFY(log.beginActivity(Activity::Desk));
        // Recorded at minute 15 with the drill name, the right answers and the total.
        QVERIFY(log.recordArithmetic(u"practice"_s, 17, 20));
        clock.advance(10 * kMinute);
        // Closes the open desk stay and the session, both at minute 25.
        QVERIFY(log.endSession());

        QCOMPARE(rows(dir.path(), u"SELECT id, login, logout FROM sessions"_s, start),
                 QStringList {u"1 0 25"_s});
        QCOMPARE(rows(dir.path(), u"SELECT session, activity, start, end FROM activities"_s, start),
                 (QStringList {u"1 main 0 5"_s, u"1 quiz 5 12"_s, u"1 main 12 13"_s,
                               u"1 desk 15 25"_s}));
        QCOMPARE(rows(dir.path(), u"SELECT time, drill, right, total FROM arithmetic"_s, start),
                 QStringList {u"15 practice 17 20"_s});
    }

    // Each event is on disk once logged: another connection, as a later run after a kill would,
    // sees the session and the stay still open.
    void eachEventIsOnDiskAtOnce()
    {
        QTemporaryDir dir;
        FakeClock clock;
        const qint64 start = clock.at.toMSecsSinceEpoch();
        SessionLog log(clock);
        log.open(dir.path());
        log.beginSession();
        log.beginActivity(Activity::Reading);
        // Without endSession the logout is still null, shown as "-", right after beginSession.
        QCOMPARE(rows(dir.path(), u"SELECT login, logout FROM sessions"_s, start),
                 QStringList {u"0 -"_s});
        // The open stay is already on disk, with a null end.
        QCOMPARE(rows(dir.path(), u"SELECT activity, start, end FROM activities"_s, start),
                 QStringList {u"reading 0 -"_s});
    }

    // The log and the memory store write the same file side by side.
    void theLogAndTheStoreShareTheFile()
    {
        QTemporaryDir dir;
        FakeClock clock;
        MemoryStore store(clock);
        QCOMPARE(store.open(dir.path()).outcome, MemoryDatabase::Outcome::Created);
        SessionLog log(clock);
        // The log opens the file the store just created, so it reports Opened.
        QCOMPARE(log.open(dir.path()).outcome, MemoryDatabase::Outcome::Opened);
        QVERIFY(log.beginSession());
        QVERIFY(store.recordReview(u"山"_s, Rating::Good, ReviewSource::Quiz));
        QVERIFY(log.beginActivity(Activity::Practice));
        QVERIFY(store.recordReview(u"水"_s, Rating::Again, ReviewSource::Writing));
        QVERIFY(log.endSession());
        // Both connections close before rows() reads the file.
        log.close();
        store.close();
        QCOMPARE(rows(dir.path(), u"SELECT character FROM reviews"_s, 0),
                 (QStringList {u"山"_s, u"水"_s}));
        QCOMPARE(rows(dir.path(), u"SELECT count(*) FROM sessions WHERE logout IS NOT NULL"_s, 0),
                 QStringList {u"1"_s});
    }

    // A file of the earlier schema gets the log's tables and keeps its reviews.
    void anOlderFileGainsTheLog()
    {
        QTemporaryDir dir;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
            db.setDatabaseName(MemoryDatabase::fileIn(dir.path()));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The older schema is built by hand, without the session tables.
            QVERIFY(q.exec(u"CREATE TABLE reviews (character TEXT NOT NULL, time INTEGER NOT NULL,"
                           " rating INTEGER NOT NULL CHECK (rating BETWEEN 1 AND 4),"
                           " source TEXT NOT NULL)"_s));
            QVERIFY(q.exec(u"CREATE TABLE state (character TEXT PRIMARY KEY, stability REAL,"
                           " difficulty REAL, due TEXT NOT NULL, last_review INTEGER,"
                           " lapses INTEGER NOT NULL DEFAULT 0, reps INTEGER NOT NULL DEFAULT 0,"
                           " introduced INTEGER NOT NULL, due_done_on TEXT)"_s));
            QVERIFY(q.exec(u"INSERT INTO reviews VALUES ('山', 1, 3, 'quiz')"_s));
            // The application id matches MemoryDatabase's, so the file is treated as this
            // program's and is not set aside.
            QVERIFY(q.exec(u"PRAGMA application_id="_s
                           + QString::number(MemoryDatabase::kApplicationId)));
            QVERIFY(q.exec(u"PRAGMA user_version=1"_s));
            // finish() releases the active query before the connection closes.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"old"_s);
        FakeClock clock;
        SessionLog log(clock);
        QCOMPARE(log.open(dir.path()).outcome, MemoryDatabase::Outcome::Opened);
        QVERIFY(log.beginSession());
        log.close();
        QCOMPARE(rows(dir.path(), u"SELECT character FROM reviews"_s, 0), QStringList {u"山"_s});
        // Opening migrates user_version from 1 to 2 and keeps the existing review row.
        QCOMPARE(rows(dir.path(), u"PRAGMA user_version"_s, 0), QStringList {u"2"_s});
    }

    void aClosedLogRecordsNothing()
    {
        FakeClock clock;
        SessionLog log(clock);
        // An unopened log refuses every call by returning false.
        QVERIFY(!log.beginSession());
        QVERIFY(!log.beginActivity(Activity::Quiz));
        QVERIFY(!log.recordArithmetic(u"practice"_s, 1, 2));
    }
};

QTEST_GUILESS_MAIN(TestSessionLog)
#include "tst_sessionlog.moc"
