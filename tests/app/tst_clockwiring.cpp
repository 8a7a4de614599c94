/*
 * Runs a real formmain with fake clock, shutdown and sound over a temporary user folder whose
 * Time.dat holds one event. After load() the clock service must hold that event and Timer3 must
 * tick every second. The fake clock starts on the event's second, so a tick schedules a shutdown,
 * which the tray's cancel item then cancels while also clearing the playing medium.
 */
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/trayicon.h"
#include "clock/clockservice.h"
#include "core/runstate.h"
#include "doubles/fakeclock.h"
#include "doubles/fakeshutdown.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "testpaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The clock service as the main window runs it: the user's events file loaded at start, Timer3
// firing a due event, and the tray item "※取消关机" cancelling the shutdown it started.
class tst_ClockWiring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timer3FiresAndTrayCancels()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"program/user/乖宝贝"_s);
        QDir().mkpath(folder);
        QFile events(QDir(folder).filePath(u"Time.dat"_s));
        QVERIFY(events.open(QIODevice::WriteOnly));
        // One event line in the file's byte form, fields split by '#' and ended by CR LF; its time
        // field equals the fake clock's time.
        events.write("D#9:0:05#\xb9\xd8\xbb\xfa#3\r\n"); // 关机
        events.close();

        RunState state;
        state.users.append({u"乖宝贝"_s, QString()});
        state.userFolder = folder;
        state.exitAllowed = true;
        ScriptedPrompter prompter;
        FakeClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 0, 5)));
        FakeShutdown shutdown;
        FakeSoundOutput sound;
        Services services;
        services.prompter = &prompter;
        services.clock = &clock;
        services.sound = &sound;
        services.shutdown = &shutdown;
        formmain window(state, services, TestPaths::programDir(), QString());
        window.load();
        QVERIFY(window.clockService());
        QCOMPARE(window.clockService()->events().entries().size(), 1);
        QVERIFY(window.Timer3.isActive());
        QCOMPARE(window.Timer3.interval(), 1000);

        // Waits up to 2.5 s, room for at least two 1000 ms ticks, for exactly one scheduled
        // shutdown.
        QTRY_COMPARE_WITH_TIMEOUT(shutdown.scheduled.size(), 1, 2500);
        clock.advance(1000); // the next ticks are past the event's second
        // The scheduled shutdown carries a 45-second delay.
        QCOMPARE(shutdown.scheduled[0].delaySeconds, 45);
        // A medium is set so that the cancel can be seen to clear it.
        sound.media = u"/alarm.mp3"_s;
        window.frame()->tray()->M_QXGJ->trigger();
        QCOMPARE(shutdown.cancelled, 1);
        QVERIFY(sound.media.isEmpty());
        // Closes the activity windows before the window goes out of scope.
        window.CloseAllWindows();
    }
};

QTEST_MAIN(tst_ClockWiring)
#include "tst_clockwiring.moc"
