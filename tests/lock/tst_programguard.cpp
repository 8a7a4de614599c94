/*
 * Tests the bar-ended name lists of ProgramList, and ProgramGuard's two jobs: building the allowed
 * list, and ending processes that are not on it. The lists are strings of upper-case names, each
 * ended by "|", and they are matched whole and without regard to case. BuildAllowedList takes the
 * saved list or the running processes, then adds the program's own names. ScanProcesses runs over
 * a FakeProcessTable that can refuse to end chosen process ids.
 */
#include "doubles/fakeprocesstable.h"
#include "lock/programguard.h"
#include "lock/programlist.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestProgramGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contains_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("on");
        QTest::newRow("a part of an entry is not the entry") << u"NOTEPAD|"_s << u"PAD"_s << false;
        QTest::newRow("letters without regard to case") << u"NOTEPAD|"_s << u"notePad"_s << true;
        QTest::newRow("not the first") << u"BASH|NOTEPAD|"_s << u"NOTEPAD"_s << true;
        // A match must start and end on an entry's bounds, so text spanning a bar never counts.
        QTest::newRow("across two entries") << u"AB|CD|"_s << u"B|C"_s << false;
        QTest::newRow("no bar, no entry") << u"NOTEPAD"_s << u"NOTEPAD"_s << false;
        QTest::newRow("empty name") << u"A||"_s << QString() << false;
        QTest::newRow("Chinese name") << u"更新|"_s << u"更新"_s << true;
    }
    void contains()
    {
        QFETCH(QString, list);
        QFETCH(QString, name);
        QFETCH(bool, on);
        QCOMPARE(ProgramList::contains(list, name), on);
    }

    void removed_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("left");
        QTest::newRow("the same letters end another entry") << u"ABCX|X|"_s << u"X"_s << u"ABCX|"_s;
        QTest::newRow("before the longer one") << u"X|ABCX|"_s << u"X"_s << u"ABCX|"_s;
        QTest::newRow("a part removes nothing") << u"NOTEPAD|"_s << u"PAD"_s << u"NOTEPAD|"_s;
        QTest::newRow("case") << u"GEDIT|SH|"_s << u"gedit"_s << u"SH|"_s;
    }
    void removed()
    {
        QFETCH(QString, list);
        QFETCH(QString, name);
        QFETCH(QString, left);
        QCOMPARE(ProgramList::removed(list, name), left);
        // Each bar ends one entry: the empty entry between the last two bars is kept, and nothing
        // follows the final bar.
        QCOMPARE(ProgramList::names(u"A|B||"_s), (QStringList {u"A"_s, u"B"_s, QString()}));
    }

    void buildAllowedList_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<QString>("allowed");
        // BASH runs twice but is listed once.
        const QStringList usual {u"SYSTEMD"_s, u"BASH"_s, u"BASH"_s};
        // The program's help and timed pages open in its web viewer while the lock is closed.
        QTest::newRow("real time: what runs now and the program's own")
            << false << u"X|"_s << usual << u"SYSTEMD|BASH|MIROKA|MIROKA-WEB|更新|"_s;
        // MIROKA is already among the running names, so it is not added again, and the order of
        // what runs is kept.
        QTest::newRow("real time, the program among what runs")
            << false << u"X|"_s << QStringList {u"MIROKA"_s, u"BASH"_s}
            << u"MIROKA|BASH|MIROKA-WEB|更新|"_s;
        QTest::newRow("stored") << true << u"GEDIT|"_s << usual
                                << u"GEDIT|MIROKA|MIROKA-WEB|更新|"_s;
        // The saved lower-case name already counts as MIROKA, so only MIROKA-WEB and the updater
        // are added.
        QTest::newRow("stored, own name saved")
            << true << u"miroka|"_s << usual << u"miroka|MIROKA-WEB|更新|"_s;
        QTest::newRow("stored, empty list: the program and its updater")
            << true << QString() << usual << u"MIROKA|MIROKA-WEB|更新|"_s;
        // A parent file edited by hand: the program's own name must not run into the last entry.
        QTest::newRow("stored, no separator after the last name")
            << true << u"GEDIT|VI"_s << usual << u"GEDIT|VI|MIROKA|MIROKA-WEB|更新|"_s;
    }
    // The processes get ids 20, 21, and so on; only SYSTEMD is marked as not to be ended.
    void buildAllowedList()
    {
        QFETCH(bool, stored);
        QFETCH(QString, saved);
        QFETCH(QStringList, running);
        QFETCH(QString, allowed);
        ProgramGuard guard;
        QList<ProcessTable::Process> processes;
        for (const QString &name : std::as_const(running))
            processes.append({20 + processes.size(), name, name != u"SYSTEMD"});
        guard.BuildAllowedList(stored, saved, processes, {u"MIROKA"_s, u"MIROKA-WEB"_s});
        QCOMPARE(guard.allowedList, allowed);
    }

    // What may not be ended is passed over; a refused end stops the pass; a name is announced
    // once and listed once.
    void scan()
    {
        FakeProcessTable table;
        table.processes = {{1, u"INIT"_s, false}, {10, u"BASH"_s, true}, {11, u"GAME"_s, true},
                           {12, u"PAD"_s, true},  {13, u"GAME"_s, true}, {14, u"STUCK"_s, true},
                           {15, u"LATER"_s, true}};
        table.refuse = {14};
        ProgramGuard guard;
        guard.allowedList = u"BASH|NOTEPAD|"_s;
        // INIT is passed over and BASH is allowed. GAME (11), PAD (12, which is not NOTEPAD) and
        // GAME (13) are ended. STUCK (14) refuses, so LATER is never reached. That gives three
        // results, and the second GAME is not new.
        const auto first = guard.ScanProcesses(table);
        QCOMPARE(table.ended, (QList<qint64> {11, 12, 13}));
        QCOMPARE(first.size(), 3);
        QCOMPARE(first.at(0).name, u"GAME"_s);
        QVERIFY(first.at(0).firstTime);
        QVERIFY(first.at(1).firstTime);
        QVERIFY(!first.at(2).firstTime);
        QCOMPARE(guard.blackList, u"GAME|PAD|"_s);

        table.refuse.clear();
        table.processes.append({16, u"GAME"_s, true});
        // This pass ends 14, 15 and 16. STUCK and LATER are new names, and GAME (16) is not, so
        // the black list grows by two names only.
        const auto second = guard.ScanProcesses(table);
        QCOMPARE(table.ended, (QList<qint64> {11, 12, 13, 14, 15, 16}));
        QCOMPARE(second.size(), 3);
        QVERIFY(!second.at(2).firstTime);
        QCOMPARE(guard.blackList, u"GAME|PAD|STUCK|LATER|"_s);
    }
};

QTEST_GUILESS_MAIN(TestProgramGuard)
#include "tst_programguard.moc"
