#include "doubles/childshell.h"
#include "platform/procprocesstable.h"

#include <QTest>
#include <ctime>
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

    // One listing per guard tick: it must leave the tick's 500 ms nearly whole. Measured in
    // processor time, since a loaded machine stretches the wall clock.
    void listingIsCheap()
    {
        ProcProcessTable table;
        const std::clock_t begin = std::clock();
        qsizetype count = 0;
        for (int i = 0; i < 10; ++i)
            count = table.list().size();
        const double ms = double(std::clock() - begin) * 1000.0 / CLOCKS_PER_SEC / 10;
        qInfo("%lld processes listed in %.2f ms of processor time", qlonglong(count), ms);
        QVERIFY(ms < 20);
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
