#include "doubles/childshell.h"
#include "platform/procprocesstable.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<ProcessTable::Process> find(const QList<ProcessTable::Process> &all, qint64 pid)
{
    for (const auto &p : all)
        if (p.pid == pid)
            return p;
    return std::nullopt;
}

QString nameOf(ProcProcessTable &table, qint64 pid)
{
    const auto process = find(table.list(), pid);
    return process ? process->name : QString();
}

uid_t uidOf(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return uid_t(-1);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Uid:"))
            return uid_t(line.mid(4).simplified().split(' ').value(1).toULong());
    return uid_t(-1);
}

bool kernelThread(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const quint64 flags = text.mid(text.lastIndexOf(')') + 2).split(' ').value(6).toULongLong();
    return flags & 0x00200000;
}

} // namespace

// Only processes the test starts are ever ended: the shell's children, with the guard confined
// to them.
class TestProcProcessTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void confinedToTheShellsDescendants()
    {
        ChildShell shell;
        const qint64 child = shell.start(u"sleep 30"_s);
        const qint64 grandchild = shell.start(u"sh -c 'sleep 31; true'"_s);
        QTest::qWait(100); // sh -c starts its sleep
        ProcProcessTable table;
        QCOMPARE(table.confinement(), std::optional<qint64>(shell.pid()));
        const auto all = table.list();

        const auto sleeper = find(all, child);
        QVERIFY(sleeper);
        QCOMPARE(sleeper->name, u"SLEEP"_s);
        QVERIFY(sleeper->mayEnd);
        QVERIFY(find(all, grandchild)->mayEnd);
        QVERIFY(!find(all, shell.pid())->mayEnd); // the confining process itself
        QVERIFY(!find(all, getpid())->mayEnd); // the program itself
        QCOMPARE(find(all, getpid())->name,
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper());
        // Nothing outside the shell: every candidate descends from it.
        int candidates = 0;
        for (const auto &p : all)
            if (p.mayEnd) {
                ++candidates;
                QVERIFY2(shell.descends(p.pid), qPrintable(p.name));
            }
        QCOMPARE(candidates, 3); // sleep 30, sh -c, sleep 31

        QVERIFY(table.terminate(*sleeper));
        QTRY_VERIFY_WITH_TIMEOUT(!ChildShell::running(child), 2000);
        // The ended one is left out as soon as it is gone, even before its parent reaps it.
        QVERIFY(!find(table.list(), child));
        // Never the shell, nor this program.
        QVERIFY(!table.terminate({shell.pid(), u"SH"_s, true}));
        QVERIFY(!table.terminate({getpid(), u"X"_s, true}));
        QVERIFY(ChildShell::running(shell.pid()));
    }

    // A pid seen in one listing names that process only: one that was never listed, or was
    // listed as not to be ended, is refused.
    void refusesWhatWasNotListedAsEndable()
    {
        ChildShell shell;
        ProcProcessTable table;
        table.list();
        const qint64 late = shell.start(u"sleep 30"_s);
        QVERIFY(!table.terminate({late, u"SLEEP"_s, true}));
        QVERIFY(!table.terminate({late, u"SLEEP"_s, false}));
        QVERIFY(ChildShell::running(late));
    }

    // Only the user's own programs are listed: no kernel thread, no process of another user.
    void listsOnlyTheUsersPrograms()
    {
        ChildShell shell;
        QList<qint64> others;
        if (getuid() == 0 && !QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
            others.append(shell.start(u"setpriv --reuid=65534 --regid=65534 --clear-groups "
                                      "sleep 34"_s));
        for (const qint64 other : std::as_const(others))
            QTRY_COMPARE(uidOf(other), uid_t(65534));
        ProcProcessTable table;
        const auto all = table.list();
        QVERIFY(find(all, getpid()));
        for (const auto &p : all) {
            QVERIFY2(uidOf(p.pid) == getuid(), qPrintable(p.name));
            QVERIFY2(!kernelThread(p.pid), qPrintable(p.name));
        }
        for (const qint64 other : std::as_const(others)) {
            QVERIFY(ChildShell::running(other));
            QVERIFY(!find(all, other));
        }
    }

    // A known pid is not read again in full, yet a program that runs another one in its place
    // shows the new name, and one whose parent ended is no longer the confining shell's.
    void knownProcessesChange_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("endableAfter");
        const QString shell = QFileInfo(QFileInfo(u"/bin/sh"_s).canonicalFilePath()).fileName();
        QTest::newRow("runs another program in its place")
            << u"exec sleep 35"_s << shell.toUpper() << u"SLEEP"_s << true;
        QTest::newRow("its parent ends") << u"exit"_s << u"SLEEP"_s << u"SLEEP"_s << false;
    }
    void knownProcessesChange()
    {
        QFETCH(QString, command);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, endableAfter);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(u"go"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString pidFile = dir.filePath(u"pid"_s);
        // The watched process: the waiting shell itself, or a sleep it started.
        const QString script = command == u"exit"
            ? u"sh -c 'sleep 36 & echo $! > %2; read x < %1; exit'"_s.arg(fifo, pidFile)
            : u"sh -c 'echo $$ > %2; read x < %1; %3'"_s.arg(fifo, pidFile, command);
        ChildShell shell;
        shell.start(script);
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 watched = file.readAll().trimmed().toLongLong();

        ProcProcessTable table;
        // A process started with "&" is the shell's fork until it has run its program.
        QTRY_COMPARE(nameOf(table, watched), before);
        QVERIFY(find(table.list(), watched)->mayEnd);
        QFile go(fifo);
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.write("\n");
        go.close();
        const auto changed = [&] {
            const auto now = find(table.list(), watched);
            return now && now->name == after && now->mayEnd == endableAfter;
        };
        QTRY_VERIFY(changed());
        if (!endableAfter)
            QVERIFY(!table.terminate({watched, after, true}));
        ::kill(pid_t(watched), SIGKILL);
    }

    // The helpers the program starts from its own folder (the web viewer), and whatever they
    // start in turn (the web engine's processes), belong to the program and are never ended.
    void leavesTheProgramsHelpers()
    {
        QTemporaryDir own;
        const QString helper = own.filePath(u"helper"_s);
        QVERIFY(QFile::copy(u"/bin/sh"_s, helper));
        ChildShell shell;
        const qint64 outside = shell.start(u"sleep 37"_s);
        const qint64 viewer = shell.start(helper + u" -c 'sleep 38; true'"_s);
        QTRY_VERIFY(!ChildShell::childrenOf(viewer).isEmpty());
        const qint64 engine = ChildShell::childrenOf(viewer).first();

        ProcProcessTable table(u"/proc"_s, own.path());
        const auto all = table.list();
        QCOMPARE(find(all, viewer)->name, u"HELPER"_s);
        QVERIFY(!find(all, viewer)->mayEnd);
        QCOMPARE(find(all, engine)->name, u"SLEEP"_s);
        QVERIFY(!find(all, engine)->mayEnd);
        QVERIFY(!table.terminate({engine, u"SLEEP"_s, true}));
        QVERIFY(find(all, outside)->mayEnd);
    }

    void rootWithoutConfinementEndsNothing()
    {
        if (getuid() != 0)
            QSKIP("only as root");
        ChildShell shell;
        const qint64 child = shell.start(u"sleep 30"_s);
        qunsetenv("MIROKA_GUARD_ROOT");
        ProcProcessTable table;
        QVERIFY(!table.confinement());
        const auto all = table.list();
        QVERIFY(all.size() > 3);
        for (const auto &p : all)
            QVERIFY(!p.mayEnd);
        QVERIFY(!table.terminate({child, u"SLEEP"_s, true}));
        QVERIFY(ChildShell::running(child));
    }
};

QTEST_GUILESS_MAIN(TestProcProcessTable)
#include "tst_procprocesstable.moc"
