/*
 * Tests PrivateTempFolder, which creates a uniquely named folder with mode 0700 in a base folder
 * (by default the system temporary folder), gives out paths of files inside it, and removes it
 * with everything in it when destroyed. Its name starts with "miroka-", the stamp of the creating
 * process, and '-'. Constructing a folder also clears leftovers from ended processes in the same
 * base folder. The static isPrivateFolder and processStamp are also called directly, to check
 * modes and to build names as another process would.
 */
#include "platform/privatetempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// mode_t has to be a registered meta-type before QTest can use it as a data column.
Q_DECLARE_METATYPE(mode_t)

class TestPrivateTempFolder : public QObject
{
    Q_OBJECT
    QTemporaryDir m_base;

    static mode_t modeOf(const QString &path)
    {
        struct stat st;
        // lstat reports a symbolic link's own mode, not its target's. The 07777 mask drops the
        // file-type bits. A missing path gives 0, which never equals 0700.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

private Q_SLOTS:
    void makesAPrivateFolderAndRemovesIt()
    {
        QString path;
        {
            PrivateTempFolder folder(m_base.path());
            QVERIFY(folder.isValid());
            path = folder.path();
            // The folder is created directly inside the base folder, not deeper down.
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_base.path()).absolutePath());
            QCOMPARE(modeOf(path), mode_t(0700));
            QVERIFY(PrivateTempFolder::isPrivateFolder(path));
            QCOMPARE(folder.filePath(u"pp"_s), QDir(path).filePath(u"pp"_s));
            // The file written here means removal at the end of the scope has to be recursive.
            QFile pp(folder.filePath(u"pp"_s));
            QVERIFY(pp.open(QIODevice::WriteOnly));
            pp.write("x");
        }
        // The destructor has removed the folder together with the file inside it.
        QVERIFY(!QFileInfo::exists(path));
    }

    void twoFoldersNeverShareAName()
    {
        PrivateTempFolder a(m_base.path()), b(m_base.path());
        QVERIFY(a.isValid() && b.isValid());
        QVERIFY(a.path() != b.path());
        // The system default lies in the system's temporary folder.
        PrivateTempFolder system;
        QVERIFY(system.isValid());
        // The default constructor places its folder under QDir::tempPath().
        QVERIFY(system.path().startsWith(QDir::tempPath()));
    }

    void refusesWhatIsNotPrivate()
    {
        const QString open = QDir(m_base.path()).filePath(u"open"_s);
        QVERIFY(QDir().mkpath(open));
        // Set explicitly, because the mode mkpath produces depends on the umask.
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
        QVERIFY(!PrivateTempFolder::isPrivateFolder(open));
        const QString link = QDir(m_base.path()).filePath(u"link"_s);
        PrivateTempFolder target(m_base.path());
        // The link points at a real private folder, yet it is refused, since the link itself is
        // what gets checked.
        QVERIFY(QFile::link(target.path(), link));
        QVERIFY(!PrivateTempFolder::isPrivateFolder(link));
        QVERIFY(!PrivateTempFolder::isPrivateFolder(QDir(m_base.path()).filePath(u"none"_s)));

        // Its base folder does not exist, so the folder is invalid and filePath returns an empty
        // string for any name.
        PrivateTempFolder nowhere(QDir(m_base.path()).filePath(u"no/such/folder"_s));
        QVERIFY(!nowhere.isValid());
        QCOMPARE(nowhere.filePath(u"pp"_s), QString());
    }

    // A start removes what earlier runs left behind, and only that: folders of processes that
    // have ended (or whose id a later process reuses), never one whose process still runs, nor
    // anything whose name does not tell its process or that is not a private folder of ours.
    void leftoversOfEndedRunsAreRemovedAtStart_data()
    {
        QTest::addColumn<QString>("owner"); // ended, running, self, reused, none
        QTest::addColumn<mode_t>("mode");
        QTest::addColumn<bool>("removed");
        QTest::newRow("ended process") << u"ended"_s << mode_t(0700) << true;
        QTest::newRow("running process") << u"running"_s << mode_t(0700) << false;
        QTest::newRow("this process") << u"self"_s << mode_t(0700) << false;
        // The test pairs this process's id with "-1", a stamp that differs from the one this
        // process really has.
        QTest::newRow("id reused by a later process") << u"reused"_s << mode_t(0700) << true;
        // Builds the name with no stamp at all: "miroka-Ab12Cd".
        QTest::newRow("name without a process") << u"none"_s << mode_t(0700) << false;
        QTest::newRow("ended process, folder open to others")
            << u"ended"_s << mode_t(0755) << false;
    }
    void leftoversOfEndedRunsAreRemovedAtStart()
    {
        QFETCH(QString, owner);
        QFETCH(mode_t, mode);
        QFETCH(bool, removed);
        QTemporaryDir base;
        QProcess running;
        // Provides a real process id that the test can end whenever it needs to.
        running.start(u"sleep"_s, {u"30"_s});
        QVERIFY(running.waitForStarted());
        const QString runningStamp = PrivateTempFolder::processStamp(running.processId());
        QVERIFY(!runningStamp.isEmpty());
        QString stamp;
        if (owner == u"running") {
            stamp = runningStamp;
        } else if (owner == u"ended") {
            // Ended by this test, which started it.
            running.kill();
            QVERIFY(running.waitForFinished());
            stamp = runningStamp;
        } else if (owner == u"self") {
            stamp = PrivateTempFolder::processStamp(QCoreApplication::applicationPid());
        } else if (owner == u"reused") {
            stamp = QString::number(QCoreApplication::applicationPid()) + u"-1"_s;
        }
        const QString name
            = stamp.isEmpty() ? u"miroka-Ab12Cd"_s : u"miroka-%1-Ab12Cd"_s.arg(stamp);
        const QString leftover = QDir(base.path()).filePath(name);
        // A subfolder and a file inside the leftover mean that removing it has to be recursive.
        QVERIFY(QDir().mkpath(QDir(leftover).filePath(u"sub"_s)));
        QFile pp(QDir(leftover).filePath(u"sub/pp"_s));
        QVERIFY(pp.open(QIODevice::WriteOnly));
        pp.close();
        // Set after filling the folder. With 0755 the leftover no longer counts as private and has
        // to survive.
        QVERIFY(::chmod(QFile::encodeName(leftover).constData(), mode) == 0);
        // Something else of the user's that merely starts with the same word stays too.
        const QString file = QDir(base.path()).filePath(u"miroka-1-2-Ab12Cd.txt"_s);
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));

        // Leftovers are cleared during construction.
        PrivateTempFolder started(base.path());
        QVERIFY(started.isValid());
        QCOMPARE(QFileInfo::exists(leftover), !removed);
        QVERIFY(QFileInfo::exists(file));
        // The new folder's own name tells this process.
        QVERIFY(
            QFileInfo(started.path())
                .fileName()
                .startsWith(u"miroka-"_s
                            + PrivateTempFolder::processStamp(QCoreApplication::applicationPid())
                            + u'-'));
        // Killed in every row; for the ended row it has already finished.
        running.kill();
        running.waitForFinished();
    }

    void workingCopyNamesStayInside()
    {
        PrivateTempFolder folder(m_base.path());
        // A name that leads outside the folder, or an empty name, gives an empty path.
        QCOMPARE(folder.filePath(u"../pp"_s), QString());
        QCOMPARE(folder.filePath(u".."_s), QString());
        QCOMPARE(folder.filePath(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestPrivateTempFolder)
#include "tst_privatetempfolder.moc"
