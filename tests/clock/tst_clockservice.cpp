/*
 * Tests the clock's announcements and timed events through ClockService and TimeAnnouncement, with
 * fakes for the clock, sound output, prompter, shutdown and notifier. The service's hooks replace
 * speech, waits, reminder windows, pages and program starts with lambdas that record calls. These
 * lambdas can also hold on to the continuation a reminder window is given. Each test builds a
 * RunState with default settings and the service over it. The test then drives Tick or
 * FireTimedEvent at a fixed fake time and checks the recorded effects.
 */
#include "clock/clockservice.h"
#include "clock/timeannouncement.h"
#include "core/runstate.h"
#include "doubles/fakeclock.h"
#include "doubles/fakenotifier.h"
#include "doubles/fakeshutdown.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

class tst_ClockService : public QObject
{
    Q_OBJECT
private:
    static QDateTime at(const QString &text)
    {
        // Parses the fixed test format; text that does not match yields an invalid QDateTime.
        return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
    }

private Q_SLOTS:
    void sentences_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("weekday");
        QTest::addColumn<bool>("hourlyOnly");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("sentence");
        // Data rows: the moment, the three option flags, the greeting, and the sentence expected,
        // with an empty sentence meaning no announcement.
        QTest::newRow("defaults on a Monday at 15:00")
            << u"2011-12-05 15:00:00"_s << false << true << true << QString()
            << u"今天是星期1 现在时间15点整"_s;
        QTest::newRow("everything on a Sunday half hour")
            << u"2011-12-04 09:30:00"_s << true << true << false << u"小朋友们好"_s
            << u"小朋友们好今天是2011年12月4日星期天 现在时间9点半"_s;
        QTest::newRow("date without weekday drops the greeting")
            << u"2011-12-05 08:00:00"_s << true << false << true << u"你好"_s
            << u"2011年12月5日 现在时间8点整"_s;
        // Not-due moments, a half hour in hourly-only mode or any second past the first, give an
        // empty sentence.
        QTest::newRow("half hour when hourly only")
            << u"2011-12-05 09:30:00"_s << false << true << true << QString() << QString();
        QTest::newRow("not the first second")
            << u"2011-12-05 15:00:01"_s << false << true << true << QString() << QString();
        // Two o'clock is spoken as "两点", not "2点".
        QTest::newRow("two o'clock is 两点") << u"2011-12-05 02:00:00"_s << false << false << true
                                             << QString() << u" 现在时间两点整"_s;
        QTest::newRow("half past twelve") << u"2011-12-05 12:30:00"_s << false << false << false
                                          << QString() << u" 现在时间12点半"_s;
        QTest::newRow("midnight") << u"2011-12-05 00:00:00"_s << false << false << true << QString()
                                  << u" 现在时间0点整"_s;
    }
    void sentences()
    {
        QFETCH(QString, moment);
        QFETCH(bool, date);
        QFETCH(bool, weekday);
        QFETCH(bool, hourlyOnly);
        QFETCH(QString, greeting);
        QFETCH(QString, sentence);
        TimeAnnouncement::Options o;
        o.date = date;
        o.weekday = weekday;
        o.hourlyOnly = hourlyOnly;
        o.greeting = greeting;
        QCOMPARE(TimeAnnouncement::sentence(at(moment), o), sentence);
    }

    void testSentences()
    {
        TimeAnnouncement::Options o; // weekday on, hourly only
        // The test sentence is built for any moment, giving minutes where the regular sentence
        // would give nothing.
        QCOMPARE(TimeAnnouncement::testSentence(at(u"2011-12-05 10:17:42"_s), o),
                 u"今天是星期1 现在时间10点17分"_s);
        QCOMPARE(TimeAnnouncement::testSentence(at(u"2011-12-05 10:00:00"_s), o),
                 u"今天是星期1 现在时间10点整"_s);
        // In hourly-only mode, a half hour is read as "30分" and not "半".
        QCOMPARE(TimeAnnouncement::testSentence(at(u"2011-12-05 10:30:00"_s), o),
                 u"今天是星期1 现在时间10点30分"_s);
        o.hourlyOnly = false;
        QCOMPARE(TimeAnnouncement::testSentence(at(u"2011-12-05 02:30:00"_s), o),
                 u"今天是星期1 现在时间两点半"_s);
    }

    // Three beeps, then the sentence; nothing while the time functions are off.
    void announcesOnTheHour()
    {
        RunState state;
        state.settings = SettingsRecord::defaults();
        FakeClock clock(at(u"2011-12-05 15:00:00"_s));
        FakeSoundOutput sound;
        ScriptedPrompter prompter;
        ClockService service(state, clock, &sound, &prompter, nullptr);
        QStringList spoken;
        QList<int> pauses;
        service.hooks.SpeakText = [&](const QString &t) { spoken.append(t); };
        // Runs each continuation at once and records its delay, so the whole beep-then-speak
        // sequence finishes inside one Tick.
        service.hooks.After = [&](int ms, std::function<void()> then) {
            pauses.append(ms);
            then();
        };
        service.Tick();
        const auto tones = sound.callsOf(u"tone"_s);
        // Two beeps at 1000 and a final one at 1500, each with a second value of 500, and 500 ms
        // pauses between them.
        QCOMPARE(tones.size(), 3);
        QCOMPARE(tones[0].a, 1000);
        QCOMPARE(tones[1].a, 1000);
        QCOMPARE(tones[2].a, 1500);
        for (const auto &t : tones)
            QCOMPARE(t.b, 500);
        QCOMPARE(pauses, QList<int>({500, 500}));
        QCOMPARE(spoken, QStringList({u"今天是星期1 现在时间15点整"_s}));

        state.settings.timeFunctionsOff = true;
        spoken.clear();
        // Same fake moment as before; only the setting differs, so the empty result comes from
        // that setting.
        service.Tick();
        QVERIFY(spoken.isEmpty());
    }

    void firesEachKind()
    {
        QTemporaryDir dir;
        RunState state;
        state.settings = SettingsRecord::defaults();
        state.settings.alarmSound = u"/alarm.mp3"_s;
        state.userFolder = dir.path();
        FakeClock clock(at(u"2024-05-06 08:15:00"_s));
        FakeSoundOutput sound;
        ScriptedPrompter prompter;
        FakeShutdown shutdown;
        ClockService service(state, clock, &sound, &prompter, &shutdown);
        FakeNotifier notifier;
        service.setNotifier(&notifier);
        QStringList shown;
        int stops = 0;
        qsizetype notifiedBeforeWindow = -1;
        service.hooks.StopAutoPlay = [&] { ++stops; };
        // Records how many desktop notices were sent at the moment the window opens, to check
        // their order.
        service.hooks.ShowReminder = [&](const QString &t, const QString &c,
                                         std::function<void()>) {
            notifiedBeforeWindow = notifier.sent.size();
            shown << t << c;
            return true;
        };
        service.hooks.OpenPage = [&](const QString &a, const QString &c, std::function<void()>) {
            shown << a << c;
            return true;
        };
        QStringList started;
        service.hooks.StartProgram = [&](const QString &program, const QStringList &arguments) {
            started = QStringList {program} + arguments;
            // A false return stands for a launch failure; only "/missing" fails.
            return program != u"/missing";
        };

        // Kind 0 is a reminder. It plays the alarm sound, stops auto play and shows the text, with
        // the time in the caption written without zero padding.
        QVERIFY(service.FireTimedEvent(0, u"该起床了"_s));
        QCOMPARE(sound.media, u"/alarm.mp3"_s);
        QCOMPARE(stops, 1);
        QCOMPARE(shown, QStringList({u"该起床了"_s, u"定时提醒：2024-5-6 8:15:00"_s}));
        // The reminder also goes to the desktop, before its modal window holds the check up.
        QCOMPARE(notifiedBeforeWindow, 1);
        QCOMPARE(notifier.sent[0].title, u"定时提醒：2024-5-6 8:15:00"_s);
        QCOMPARE(notifier.sent[0].text, u"该起床了"_s);

        // Kind 1 splits the command like a shell would split words, but nothing is interpreted:
        // quotes group "a b", while ";" stays part of "c;".
        service.FireTimedEvent(1, u"/usr/bin/echo \"a b\" c; rm -rf x"_s);
        QCOMPARE(started,
                 QStringList({u"/usr/bin/echo"_s, u"a b"_s, u"c;"_s, u"rm"_s, u"-rf"_s, u"x"_s}));
        QVERIFY(prompter.boxes.isEmpty());
        service.FireTimedEvent(1, u"/missing"_s);
        // A program that fails to start produces exactly one box, with kProgramError.
        QCOMPARE(prompter.texts(), QStringList({QString::fromUtf16(ClockService::kProgramError)}));

        shown.clear();
        // Kind 2 opens the address in a page, with a caption naming the program and the address.
        QVERIFY(service.FireTimedEvent(2, u"http://example.org/"_s));
        QCOMPARE(shown,
                 QStringList(
                     {u"http://example.org/"_s, u"--Miroka--定时打开网址：http://example.org/"_s}));

        // Kind 3 schedules a shutdown 45 seconds later, with a comment telling how to cancel it.
        service.FireTimedEvent(3, u"关机"_s);
        QCOMPARE(shutdown.scheduled.size(), 1);
        QCOMPARE(shutdown.scheduled[0].delaySeconds, 45);
        QVERIFY(shutdown.scheduled[0].comment.startsWith(u"Miroka提醒您：定时关机已经启动"_s));
        QVERIFY(shutdown.scheduled[0].comment.endsWith(u"Miroka图标，选（取消定时关机）】"_s));
        // The command that cancels a pending shutdown on this system.
        QVERIFY(shutdown.scheduled[0].comment.contains(u"【shutdown -c】"_s));
        service.CancelShutdown();
        QCOMPARE(shutdown.cancelled, 1);
        QVERIFY(sound.media.isEmpty());
        QCOMPARE(notifier.sent.size(), 1); // programs, pages and shutdowns are not reminders
    }

    // One-time events that passed while the program was not running are announced once, in one
    // notice, at the first check; the file loses them.
    void expiredNoticeAtFirstCheck()
    {
        QTemporaryDir dir;
        RunState state;
        state.settings = SettingsRecord::defaults();
        state.userFolder = dir.path();
        FakeClock clock(at(u"2024-05-06 08:15:30"_s));
        ScriptedPrompter prompter;
        ClockService service(state, clock, nullptr, &prompter, nullptr);
        // The first entry is a one-time event on a past date; the D entry is a daily one that must
        // stay.
        service.events().replace({u"2024-5-5#7:30:00#该起床了#0"_s, u"D#9:0:00#x#0"_s});
        service.Tick();
        QCOMPARE(prompter.texts(),
                 QStringList({u"本次定时提醒已经失效！---\r\n日期：2024-5-5\r\n时间：7:30:00\r\n"
                              u"事件：该起床了"_s}));
        // A second Tick adds no notice: the expired event is reported only once.
        service.Tick();
        QCOMPARE(prompter.boxes.size(), 1);
        // Reloading from the user folder shows that the file itself lost the expired entry.
        service.LoadTimedEvents();
        QCOMPARE(service.events().entries(), QStringList({u"D#9:0:00#x#0"_s}));
    }

    // The tick returns while a reminder is open; ticks meanwhile announce but check nothing, and
    // the held check goes on to the next due event once the reminder closes.
    void ticksDuringReminderOnlyAnnounce()
    {
        RunState state;
        state.settings = SettingsRecord::defaults();
        // Beeps are off, so no After hook is needed before the sentence is spoken.
        state.settings.announcementBeep = false;
        FakeClock clock(at(u"2024-05-06 09:00:00"_s));
        ClockService service(state, clock, nullptr, nullptr, nullptr);
        // Two events due at the same second show whether the second waits for the first reminder
        // to close.
        service.events().replace({u"D#9:0:00#a#0"_s, u"D#9:0:00#b#0"_s});
        QStringList reminders;
        std::function<void()> close;
        QStringList spoken;
        service.hooks.SpeakText = [&](const QString &t) { spoken.append(t); };
        service.hooks.ShowReminder = [&](const QString &text, const QString &,
                                         std::function<void()> closed) {
            reminders.append(text);
            close = std::move(closed);
            return true;
        };
        service.Tick();
        QCOMPARE(reminders, QStringList({u"a"_s}));
        QVERIFY(service.checkHeld());
        // Same fake moment again: this tick announces, but shows no reminder.
        service.Tick(); // Timer3 goes on while the window is open
        QCOMPARE(reminders, QStringList({u"a"_s}));
        QCOMPARE(spoken.size(), 2);
        // close is cleared before the call, because showing "b" stores a new continuation during
        // that call.
        std::exchange(close, {})();
        QCOMPARE(reminders, QStringList({u"a"_s, u"b"_s}));
        std::exchange(close, {})();
        // Closing the last reminder releases the hold, since no due event is left.
        QVERIFY(!service.checkHeld());
    }
};

QTEST_GUILESS_MAIN(tst_ClockService)
#include "tst_clockservice.moc"
