/*
 * Exercises TimedEvents, which holds event lines in a #-separated form, decides which lines are
 * due at a moment, and loads and rewrites its file. Lines come from replace() or from
 * LoadTimedEvents() reading a file. CheckTimedEvents() then takes a function returning the current
 * time, a show callback receiving the last field as the kind together with the payload, and a file
 * path (empty for none). It fires due lines in order, drops one-time lines that fired or expired,
 * and reports the expired ones. A show callback returning true holds the check, and the result's
 * resumeAt lets a later call continue from that point. FakeClock controls every moment.
 */
#include "clock/timedevents.h"
#include "doubles/fakeclock.h"
#include "text/gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TimedEvents : public QObject
{
    Q_OBJECT
private:
    // An unreadable text yields an invalid QDateTime.
    static QDateTime at(const QString &text)
    {
        return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        // A missing file gives empty bytes, so the comparison fails visibly instead of crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Repeating lines fire only in their exact second; a one-time line fires in any second of its
    // minute. Weekly digits name weekdays, 0 being Sunday, so "03" covers Sunday and Wednesday.
    void matches_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("fires");
        // 2024-05-01 is a Wednesday; 2024-05-05 a Sunday; 2024-05-06 a Monday.
        QTest::newRow("daily at its second")
            << u"D#7:30:00#起床#0"_s << u"2024-05-06 07:30:00"_s << true;
        QTest::newRow("daily one second late")
            << u"D#7:30:00#起床#0"_s << u"2024-05-06 07:30:01"_s << false;
        QTest::newRow("daily leading zeros typed")
            << u"D#07:05:00#x#0"_s << u"2024-05-06 07:05:00"_s << true;
        // A monthly 31st fires only on a real 31st; it is not moved to the 30th or to the next
        // month's first day.
        QTest::newRow("monthly 31st in May")
            << u"M#31#18:0:00#x#2"_s << u"2024-05-31 18:00:00"_s << true;
        QTest::newRow("monthly 31st on the 30th")
            << u"M#31#18:0:00#x#2"_s << u"2024-06-30 18:00:00"_s << false;
        QTest::newRow("monthly 31st on 1 July")
            << u"M#31#18:0:00#x#2"_s << u"2024-07-01 18:00:00"_s << false;
        QTest::newRow("weekly 03 on Sunday")
            << u"W#03#9:0:00#x#0"_s << u"2024-05-05 09:00:00"_s << true;
        QTest::newRow("weekly 03 on Wednesday")
            << u"W#03#9:0:00#x#0"_s << u"2024-05-01 09:00:00"_s << true;
        QTest::newRow("weekly 03 on Monday")
            << u"W#03#9:0:00#x#0"_s << u"2024-05-06 09:00:00"_s << false;
        QTest::newRow("once at its minute")
            << u"2024-5-6#8:15:00#吃药#0"_s << u"2024-05-06 08:15:00"_s << true;
        // A tick may come late on a busy machine: the first one within the minute fires it.
        QTest::newRow("once, the tick a second late")
            << u"2024-5-6#8:15:00#吃药#0"_s << u"2024-05-06 08:15:01"_s << true;
        QTest::newRow("once, the minute's last second")
            << u"2024-5-6#8:15:00#吃药#0"_s << u"2024-05-06 08:15:59"_s << true;
        QTest::newRow("once, a minute late")
            << u"2024-5-6#8:15:00#吃药#0"_s << u"2024-05-06 08:16:00"_s << false;
        QTest::newRow("once, a second early")
            << u"2024-5-6#8:15:00#吃药#0"_s << u"2024-05-06 08:14:59"_s << false;
        QTest::newRow("once a day early")
            << u"2024-5-6#8:15:00#吃药#0"_s << u"2024-05-05 08:15:00"_s << false;
        // Month 13 cannot be read, so the line never fires.
        QTest::newRow("once unreadable")
            << u"2024-13-6#8:15:00#x#0"_s << u"2024-05-06 08:15:00"_s << false;
    }
    void matches()
    {
        QFETCH(QString, entry);
        QFETCH(QString, moment);
        QFETCH(bool, fires);
        TimedEvents events;
        events.replace({entry});
        QCOMPARE(events.dueAt(at(moment)).size(), fires ? 1 : 0);
    }

    // A one-time event fires in its second and leaves the table and the file; one whose moment
    // passed while nothing checked goes without firing and is reported; others stay.
    // A rewrite keeps what the loader did not take: a blank line ends the table, and the daily
    // event after it stays in the file when an expired one is removed before it.
    void rewriteKeepsUntakenLines()
    {
        QTemporaryDir dir;
        const QString path = TimedEvents::filePath(dir.path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("2024-5-5#7:00:00#a#0\r\n2024-5-5#7:30:00#b#0\r\n\r\nD#9:0:00#c#0\r\n");
        f.close();
        TimedEvents events;
        // The loader stops at the blank line and takes only the first two lines.
        events.LoadTimedEvents(path);
        QCOMPARE(events.entries().size(), 2);
        // The moment falls on a later day than both one-time lines, so both expire and neither
        // fires.
        FakeClock clock(at(u"2024-05-06 08:15:00"_s));
        const auto result = events.CheckTimedEvents([&] { return clock.now(); },
                                                    [](int, const QString &) { return false; },
                                                    path);
        QCOMPARE(result.expired.size(), 2);
        QVERIFY(events.entries().isEmpty());
        // The rewrite drops the expired lines but keeps the blank line and everything after it
        // unchanged.
        QCOMPARE(fileBytes(path), QByteArray("\r\nD#9:0:00#c#0\r\n"));
    }

    void onceIsRemovedAndFileRewritten()
    {
        QTemporaryDir dir;
        const QString path = TimedEvents::filePath(dir.path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is written in GBK, the encoding the loader reads.
        f.write(Gbk::encode(u"2024-5-6#8:15:00#吃药#0\r\n"
                            u"2024-5-1#23:00:00#看书#0\r\n"
                            u"2024-5-5#7:00:00#过期#0\r\n"
                            u"D#8:15:00#每天#1\r\n"_s));
        f.close();
        TimedEvents events;
        events.LoadTimedEvents(path);
        QCOMPARE(events.entries().size(), 4);

        FakeClock clock(at(u"2024-05-06 08:15:00"_s));
        QList<TimedEvents::Due> fired;
        const auto result = events.CheckTimedEvents([&] { return clock.now(); },
                                                    [&](int kind, const QString &payload) {
                                                        fired.append({kind, payload});
                                                        return false;
                                                    },
                                                    path);
        // The one-time line fires with kind 0 and the daily one with kind 1, in file order.
        const QList<TimedEvents::Due> expectedFired {{0, u"吃药"_s}, {1, u"每天"_s}};
        QCOMPARE(fired, expectedFired);
        // The event of the 1st at 23:00 stays until its time of day has passed.
        QCOMPARE(events.entries(),
                 QStringList({u"2024-5-1#23:00:00#看书#0"_s, u"D#8:15:00#每天#1"_s}));
        // Expired lines are reported with their date, time and payload split out of the text.
        QCOMPARE(result.expired.size(), 1);
        QCOMPARE(result.expired[0].payload, u"过期"_s);
        QCOMPARE(result.expired[0].date, u"2024-5-5"_s);
        QCOMPARE(result.expired[0].time, u"7:00:00"_s);
        QVERIFY(!result.rewriteFailed);
        QCOMPARE(fileBytes(path),
                 Gbk::encode(u"2024-5-1#23:00:00#看书#0\r\nD#8:15:00#每天#1\r\n"_s));
    }

    // The tick that first sees a one-time event's moment within its minute fires it and takes
    // it away; one that comes later takes it away with a notice.
    void onceOnALateTick_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("fired");
        QTest::newRow("in its second") << u"2024-05-06 08:15:00"_s << true;
        QTest::newRow("two seconds late") << u"2024-05-06 08:15:02"_s << true;
        QTest::newRow("a minute late") << u"2024-05-06 08:16:00"_s << false;
        QTest::newRow("an hour late") << u"2024-05-06 09:15:00"_s << false;
    }
    void onceOnALateTick()
    {
        QFETCH(QString, moment);
        QFETCH(bool, fired);
        TimedEvents events;
        // The one-time line leaves the table whether it fired or expired; the daily line stays.
        events.replace({u"2024-5-6#8:15:00#吃药#0"_s, u"D#8:15:00#每天#1"_s});
        FakeClock clock(at(moment));
        QStringList shown;
        const auto result = events.CheckTimedEvents(
            [&] { return clock.now(); },
            [&](int, const QString &payload) {
                shown.append(payload);
                return false;
            },
            QString());
        QCOMPARE(shown.contains(u"吃药"_s), fired);
        // Whatever was not fired is reported as expired, never both.
        QCOMPARE(result.expired.size(), fired ? 0 : 1);
        QCOMPARE(events.entries(), QStringList {u"D#8:15:00#每天#1"_s});
    }

    // A reminder held open makes the next events of its minute fire when it closes, as long as
    // that is within the minute after their moment; later they are missed.
    void eventsBehindAHeldReminder_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<QStringList>("fired");
        QTest::newRow("closed after 4 s")
            << 4000 << QStringList({u"first"_s, u"second"_s, u"third"_s});
        QTest::newRow("closed after 2 min") << 120000 << QStringList({u"first"_s});
    }
    void eventsBehindAHeldReminder()
    {
        QFETCH(int, heldMs);
        QFETCH(QStringList, fired);
        TimedEvents events;
        events.replace({u"D#9:0:00#first#0"_s, u"D#9:0:00#second#0"_s, u"D#9:0:00#third#1"_s});
        FakeClock clock(at(u"2024-05-06 09:00:00"_s));
        QStringList shown;
        const auto now = [&] { return clock.now(); };
        // Returning true for "first" models a reminder window left open, which holds the check.
        const auto show = [&](int, const QString &payload) {
            shown.append(payload);
            return payload == u"first";
        };
        // The reminder's window holds the check: it stops there and goes on when it closes.
        const auto held = events.CheckTimedEvents(now, show, QString());
        QCOMPARE(shown, QStringList({u"first"_s}));
        // A non-negative resumeAt marks where the held check stopped.
        QVERIFY(held.resumeAt >= 0);
        clock.advance(heldMs);
        // Passing resumeAt continues from that point: after 4 s the remaining lines are still
        // within their minute and fire; after 2 minutes they are missed.
        events.CheckTimedEvents(now, show, QString(), held.resumeAt);
        // The next ticks fire nothing again.
        clock.advance(1000);
        // A second later nothing fires again, so no line is shown twice.
        events.CheckTimedEvents(now, show, QString());
        QCOMPARE(shown, fired);
    }

    // A repeating event fires on the first tick that sees its moment passed, once, within the
    // minute after it; a program started after the moment leaves it for the next time.
    void repeatingOnLateTicks_data()
    {
        // A tick written with a leading '+' falls on the following day.
        QTest::addColumn<QStringList>("ticks"); // the checks' moments
        QTest::addColumn<int>("fired");
        QTest::newRow("every second") << QStringList({u"08:14:59"_s, u"08:15:00"_s, u"08:15:01"_s})
                                      << 1;
        QTest::newRow("the second skipped")
            << QStringList({u"08:14:59"_s, u"08:15:03"_s, u"08:15:04"_s}) << 1;
        // Jumping a whole minute skips the moment entirely.
        QTest::newRow("a minute skipped") << QStringList({u"08:14:59"_s, u"08:16:00"_s}) << 0;
        // If the first tick already lies after the moment, the line waits for its next occurrence.
        QTest::newRow("started after it") << QStringList({u"08:15:02"_s, u"08:15:03"_s}) << 0;
        QTest::newRow("the next day again")
            << QStringList({u"08:15:00"_s, u"08:15:01"_s, u"+08:15:02"_s}) << 2;
        // The weekly line names a single weekday, so the following day does not match it.
        QTest::newRow("not on another weekday") << QStringList({u"08:14:59"_s, u"+08:15:02"_s})
                                                << 0;
    }
    void repeatingOnLateTicks()
    {
        QFETCH(QStringList, ticks);
        QFETCH(int, fired);
        TimedEvents events;
        // Every day, and on Mondays (2024-05-06 is one).
        const bool weekly = QString::fromUtf8(QTest::currentDataTag()).contains(u"weekday"_s);
        events.replace({weekly ? u"W#1#8:15:00#x#1"_s : u"D#8:15:00#x#1"_s});
        FakeClock clock;
        int shown = 0;
        // The tick is taken by value because the '+' is removed from it.
        for (QString tick : ticks) {
            const bool nextDay = tick.startsWith(u'+');
            tick.remove(u'+');
            clock.at = at((nextDay ? u"2024-05-07 "_s : u"2024-05-06 "_s) + tick);
            events.CheckTimedEvents([&] { return clock.now(); },
                                    [&](int, const QString &) {
                                        ++shown;
                                        return false;
                                    },
                                    QString());
        }
        QCOMPARE(shown, fired);
    }

    // A program start does not hold the check up: two events of one second fire together.
    void twoEventsInOneSecond()
    {
        TimedEvents events;
        FakeClock clock(at(u"2024-05-06 09:00:00"_s));
        QStringList fired;
        // Both lines share one second and both fire in a single call, in order.
        events.replace({u"D#9:0:00#a#1"_s, u"D#9:0:00#b#3"_s});
        events.CheckTimedEvents([&] { return clock.now(); },
                                [&](int, const QString &payload) {
                                    fired.append(payload);
                                    return false;
                                },
                                QString());
        QCOMPARE(fired, QStringList({u"a"_s, u"b"_s}));
    }

    void loadStopsAtEmptyLineAndHundred()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Time.dat"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // With 120 lines written, the loader keeps only the first 100.
        for (int i = 0; i < 120; ++i)
            f.write("D#1:0:00#x#0\r\n");
        f.close();
        TimedEvents events;
        events.LoadTimedEvents(path);
        QCOMPARE(events.entries().size(), 100);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The blank line ends the table, so the line after it is not loaded.
        f.write("D#1:0:00#a#0\r\n\r\nD#2:0:00#b#0\r\n");
        f.close();
        events.LoadTimedEvents(path);
        QCOMPARE(events.entries(), QStringList({u"D#1:0:00#a#0"_s}));
        // A missing file leaves the table empty rather than keeping the previous contents.
        events.LoadTimedEvents(dir.filePath(u"missing.dat"_s));
        QVERIFY(events.entries().isEmpty());
    }

    void daysOfFebruary_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        QTest::newRow("2000") << 2000 << 29;
        QTest::newRow("2019") << 2019 << 28;
        QTest::newRow("2020") << 2020 << 29;
        QTest::newRow("2100") << 2100 << 28;
    }
    void daysOfFebruary()
    {
        QFETCH(int, year);
        QFETCH(int, days);
        // Leap years follow the century rule: 2000 has 29 days and 2100 has 28.
        QCOMPARE(TimedEvents::daysInMonth(year, 2), days);
        // Month 0 gives 30, month 12 gives 31 and month 11 gives 30.
        QCOMPARE(TimedEvents::daysInMonth(year, 0), 30);
        QCOMPARE(TimedEvents::daysInMonth(year, 12), 31);
        QCOMPARE(TimedEvents::daysInMonth(year, 11), 30);
    }

    void entryTexts()
    {
        using R = TimedEvents::Repetition;
        // A one-time line starts with its date; weekly, daily and monthly lines start with W#, D#
        // and M#, followed by the weekday digits or the day of the month.
        QCOMPARE(
            TimedEvents::entryText(R::Once, u"2011-12-5"_s, {}, u"7:30:00"_s, u"该起床了"_s, 0),
            u"2011-12-5#7:30:00#该起床了#0"_s);
        QCOMPARE(TimedEvents::entryText(R::Weekly, {}, u"135"_s, u"18:0:00"_s, u"http://a"_s, 2),
                 u"W#135#18:0:00#http://a#2"_s);
        QCOMPARE(TimedEvents::entryText(R::Daily, {}, {}, u"6:5:00"_s, u"关机"_s, 3),
                 u"D#6:5:00#关机#3"_s);
        QCOMPARE(TimedEvents::entryText(R::Monthly, u"31"_s, {}, u"6:5:00"_s, u"x"_s, 1),
                 u"M#31#6:5:00#x#1"_s);
    }
};

QTEST_GUILESS_MAIN(tst_TimedEvents)
#include "tst_timedevents.moc"
