#include "core/recordslock.h"
#include "platform/localinstancechannel.h"
#include "text/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

// Two real instances of the program: the newer start tells the older one to end, and the older
// one shuts itself down while the newer one goes on.
class TestSingleInstance : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_program;
    QString m_runtime;

    static void put(const QString &p, const QByteArray &b)
    {
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }

    void start(QProcess &process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"HOME"_s, m_dir.filePath(u"home"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime);
        env.insert(u"TMPDIR"_s, m_dir.filePath(u"tmp"_s));
        env.remove(u"XDG_CONFIG_HOME"_s);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(m_program + u"/miroka"_s, {u"-k"_s});
        QVERIFY(process.waitForStarted());
    }

    // The program has read the user's records once it holds their lock.
    void waitForRecords(QProcess &process, const QString &userFolder)
    {
        const QString lock = RecordsLock::lockPath(userFolder, m_runtime);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lock), 60000);
        QTest::qWait(500);
        QCOMPARE(process.state(), QProcess::Running);
    }

    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_program = m_dir.filePath(u"program"_s);
        m_runtime = m_dir.filePath(u"run"_s);
        QVERIFY(QDir().mkpath(m_program));
        QVERIFY(QDir().mkpath(m_runtime));
        QVERIFY(QDir().mkpath(m_dir.filePath(u"tmp"_s)));
        QFile::setPermissions(
            m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(QFile::copy(QStringLiteral(MIROKA_EXECUTABLE), m_program + u"/miroka"_s));
        put(m_program + u"/xuehanzi.jpg"_s, "lesson$text\r\n");
        put(m_program + u"/user/user.ini"_s, "Tom-secret\r\n");
    }

    void newestStartWins()
    {
        const QString socket = m_runtime + u"/Miroka|formmain"_s;
        QProcess older, newer;
        start(older);
        // The older instance serves the channel once its main window has loaded (after the
        // ten-second start-up overlay).
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 60000);
        QCOMPARE(older.state(), QProcess::Running);
        const QString records = m_program + u"/user/Tom/生字表.txt"_s;
        QVERIFY(!QFileInfo::exists(records));

        start(newer);
        const bool olderEnded = older.waitForFinished(60000);
        if (!olderEnded)
            stop(older);
        QVERIFY(olderEnded);
        QCOMPARE(older.exitStatus(), QProcess::NormalExit);
        QCOMPARE(older.exitCode(), 0);
        QCOMPARE(newer.state(), QProcess::Running);
        QVERIFY2(QFileInfo::exists(records), "the older instance saved its sets on the way out");

        // The channel now leads to the newer instance, which ends the same way.
        LocalInstanceChannel channel(m_runtime);
        QVERIFY(channel.send(u"Miroka|formmain"_s, u"TOend"_s));
        const bool newerEnded = newer.waitForFinished(30000);
        if (!newerEnded)
            stop(newer);
        QVERIFY(newerEnded);
        QCOMPARE(newer.exitCode(), 0);

        // Both logged in as the first user without asking; nothing of his was lost.
        QVERIFY(QFileInfo(m_program + u"/user/Tom/hanzi.txt"_s).isFile());
        QFile ini(m_program + u"/user/user.ini"_s);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QByteArray("Tom-secret\r\n"));
        QVERIFY(QFileInfo(m_dir.filePath(u"home/.config/autostart/Miroka.desktop"_s)).isFile());
    }

    // The newer start reads the records only after the older one saved them. The older one's
    // sets differ from its file here as they do after a child's morning of stepping: the test
    // empties the file behind its back, and only the older one's save brings 天 back.
    void handOverKeepsTheOlderInstancesProgress()
    {
        const QString folder = m_program + u"/user/Ann"_s;
        const QString records = folder + u"/生字表.txt"_s;
        QDir(folder).removeRecursively();
        put(m_program + u"/user/user.ini"_s, "Ann-\r\n");
        put(records, Gbk::encode(u"天$\r\n"_s));
        const QString socket = m_runtime + u"/Miroka|formmain"_s;
        QFile::remove(socket);
        QFile::remove(RecordsLock::lockPath(folder, m_runtime));
        QProcess older, newer;
        start(older);
        waitForRecords(older, folder);
        put(records, "$\r\n");
        start(newer);
        const bool olderEnded = older.waitForFinished(60000);
        if (!olderEnded)
            stop(older);
        QVERIFY(olderEnded);
        QTest::qWait(3000); // the newer one's load goes on once the older one has saved
        LocalInstanceChannel channel(m_runtime);
        QVERIFY(channel.send(u"Miroka|formmain"_s, u"TOend"_s));
        const bool newerEnded = newer.waitForFinished(30000);
        if (!newerEnded)
            stop(newer);
        QVERIFY(newerEnded);
        QFile file(records);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(Gbk::decode(file.readAll()), u"天$\r\n"_s);
    }

    // A logout, a kill or Ctrl+C runs the shutdown: the sets are saved and the private working
    // folder is gone.
    void signalsEndTheRunThroughItsShutdown_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalsEndTheRunThroughItsShutdown()
    {
        QFETCH(int, signalNumber);
        const QString folder = m_program + u"/user/Ann"_s;
        const QString records = folder + u"/生字表.txt"_s;
        put(m_program + u"/user/user.ini"_s, "Ann-\r\n");
        put(records, Gbk::encode(u"天$\r\n"_s));
        const QString socket = m_runtime + u"/Miroka|formmain"_s;
        QFile::remove(socket);
        QFile::remove(RecordsLock::lockPath(folder, m_runtime));
        QProcess program;
        start(program);
        waitForRecords(program, folder);
        put(records, "$\r\n"); // only the program's own save brings 天 back
        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        const bool ended = program.waitForFinished(30000);
        if (!ended)
            stop(program);
        QVERIFY(ended);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QFile file(records);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(Gbk::decode(file.readAll()), u"天$\r\n"_s);
        QCOMPARE(QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A run that is killed outright leaves its private folder; the next start removes it.
    void nextStartRemovesAKilledRunsFolder()
    {
        const QString folder = m_program + u"/user/Ann"_s;
        put(m_program + u"/user/user.ini"_s, "Ann-\r\n");
        const QDir tmp(m_dir.filePath(u"tmp"_s));
        auto leftovers
            = [&] { return tmp.entryList({u"miroka-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot); };
        QFile::remove(m_runtime + u"/Miroka|formmain"_s);
        QFile::remove(RecordsLock::lockPath(folder, m_runtime));
        QProcess killed;
        start(killed);
        waitForRecords(killed, folder);
        const QString prefix = u"miroka-%1-"_s.arg(killed.processId());
        stop(killed); // SIGKILL: no shutdown runs
        const QStringList left = leftovers();
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().startsWith(prefix), qPrintable(left.first()));

        QFile::remove(RecordsLock::lockPath(folder, m_runtime));
        QProcess next;
        start(next);
        waitForRecords(next, folder);
        const QStringList now = leftovers();
        QCOMPARE(now.size(), 1);
        QVERIFY(now.first().startsWith(u"miroka-%1-"_s.arg(next.processId())));
        QCOMPARE(::kill(pid_t(next.processId()), SIGTERM), 0);
        const bool ended = next.waitForFinished(30000);
        if (!ended)
            stop(next);
        QVERIFY(ended);
        QCOMPARE(leftovers(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
