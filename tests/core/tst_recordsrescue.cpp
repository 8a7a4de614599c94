/*
 * Tests that RecordsRescue::keep writes one file per call into the rescue folder and that find
 * returns only the files kept for the given child path. It also checks that recordLineOf reads a
 * kept file's record line back and that notice builds the message text from a list of kept paths.
 * Where the folder is blocked by a file or writes fail, keep returns an empty path and leaves
 * nothing for find to report. defaultFolder is checked against XDG_DATA_HOME.
 */
#include "core/recordsrescue.h"
#include "doubles/hostilefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The records of a run that had to end while their own file refused them: kept in the data
// folder, found again for the same child only.
class TestRecordsRescue : public QObject
{
    Q_OBJECT

    static CharacterRecords recordsOf(const QString &familiar, const QString &fresh)
    {
        // Builds records from the two sets alone: the familiar one first, then the fresh one.
        CharacterRecords r;
        r.setSets(familiar, fresh);
        return r;
    }

private Q_SLOTS:
    void keptCopiesAreFoundForTheirChildOnly()
    {
        QTemporaryDir dir;
        const QString rescue = dir.filePath(u"data/Miroka/rescue"_s);
        const QString tom = dir.filePath(u"user/Tom"_s), ann = dir.filePath(u"user/乖宝贝"_s);
        // One fixed moment, so that both of Tom's copies are kept within the same second; Ann's is
        // kept a minute earlier.
        const QDateTime at(QDate(2026, 12, 13), QTime(15, 30, 0));
        // Before anything is kept, find returns nothing, and a notice for no paths is the empty
        // string.
        QVERIFY(RecordsRescue::find(tom, rescue).isEmpty());
        QCOMPARE(RecordsRescue::notice({}), QString());

        const QString first
            = RecordsRescue::keep(recordsOf(u"人大小"_s, u"天地"_s), tom, rescue, at);
        const QString second
            = RecordsRescue::keep(recordsOf(u"人大小天"_s, u"地"_s), tom, rescue, at);
        const QString other
            = RecordsRescue::keep(recordsOf(u"山"_s, QString()), ann, rescue, at.addSecs(-60));
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        QVERIFY(first != second); // the same second twice: two copies
        // Tom's two copies come back in the order they were kept; Ann's copy is not among them.
        QCOMPARE(RecordsRescue::find(tom, rescue), (QStringList {first, second}));
        QCOMPARE(RecordsRescue::find(ann, rescue), QStringList {other});
        // The record line is the familiar set, a '$', then the fresh set, so an empty fresh set
        // leaves a trailing '$'.
        QCOMPARE(RecordsRescue::recordLineOf(first), u"人大小$天地"_s);
        QCOMPARE(RecordsRescue::recordLineOf(second), u"人大小天$地"_s);
        QCOMPARE(RecordsRescue::recordLineOf(other), u"山$"_s);
        // The kept file starts with the child's path, in native separators and local file-name
        // encoding, ended by '\r'.
        QCOMPARE(HostileFiles::bytesOf(first).split('\r').value(0),
                 QFile::encodeName(QDir::toNativeSeparators(tom)));
        QCOMPARE(RecordsRescue::notice({first}),
                 u"上次退出时生字表未能保存，已另存为：\r\n"_s + first);
    }

    // The rescue never blocks or throws: where nothing can be written, the answer is empty.
    void nowhereToKeepThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file where the folder should be") << u"file"_s;
        QTest::newRow("a full disk") << u"full"_s;
    }
    void nowhereToKeepThem()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString rescue = dir.filePath(u"rescue"_s);
        if (kind == u"file") {
            QFile f(rescue);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A 4-byte limit makes any longer write fail as on a full disk; the "file" row uses no
        // limit, so only the blocking file is in the way there.
        HostileFiles::FileSizeLimit limit(kind == u"full" ? 4 : RLIM_INFINITY);
        QVERIFY(limit.active());
        QCOMPARE(RecordsRescue::keep(recordsOf(u"人"_s, u"天"_s), dir.filePath(u"Tom"_s), rescue,
                                     QDateTime::currentDateTime()),
                 QString());
        // A failed keep leaves nothing that find would return for the child.
        QVERIFY(RecordsRescue::find(dir.filePath(u"Tom"_s), rescue).isEmpty());
    }

    void defaultFolderFollowsTheDataHome()
    {
        QTemporaryDir dir;
        // An absolute data home is used as it is, with Miroka/rescue under it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        QCOMPARE(RecordsRescue::defaultFolder(), dir.filePath(u"Miroka/rescue"_s));
        // A relative data home is not used; the folder falls back to .local/share under the home
        // folder.
        qputenv("XDG_DATA_HOME", "relative");
        QCOMPARE(RecordsRescue::defaultFolder(),
                 QDir::home().filePath(u".local/share/Miroka/rescue"_s));
    }
};

QTEST_GUILESS_MAIN(TestRecordsRescue)
#include "tst_recordsrescue.moc"
